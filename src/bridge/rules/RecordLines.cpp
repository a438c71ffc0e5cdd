#include "bridge/rules/RecordLines.h"

#include "base/Text.h"

#include <vector>

namespace pb {

std::string recordFolder(int kind) {
    return kind == 1 ? "接收记录" : "总保存记录";
}

std::string recordFileName(int kind, int port) {
    const std::string r = std::to_string(port);
    return kind == 1 ? "COM" + r + "接收.txt" : "短信接收记录-COM" + r + ".txt";
}

int minimumFields(int kind) {
    return kind == 1 ? 6 : 4;
}

std::string lineAt(std::string_view text, int n) {
    const std::vector<std::string> lines = splitText(text, "\r\n");
    return n >= 1 && n <= static_cast<int>(lines.size()) ? lines[static_cast<size_t>(n - 1)]
                                                         : std::string();
}

int recordLineCount(std::string_view text) {
    const std::vector<std::string> lines = splitText(text, "\r\n");
    int n = static_cast<int>(lines.size());
    if (n > 0 && lines.back().empty()) --n;
    return n;
}

LookRange lookRange(int lineCount, std::optional<int> position) {
    int last = position.value_or(0);
    if (!position && lineCount - last > 5) last = lineCount - 5;
    if (lineCount - last < 0) last = 0;
    return {last + 1, lineCount};
}

std::optional<std::string> smsTextOf(std::string_view line, int minimum) {
    const std::vector<std::string> fields = splitText(line, ",");
    if (minimum < 1 || static_cast<int>(fields.size()) < minimum) return std::nullopt;
    std::string text = fields[static_cast<size_t>(minimum - 1)];
    for (size_t i = static_cast<size_t>(minimum); i < fields.size(); ++i)
        text += "," + fields[i];
    return text;
}

} // namespace pb
