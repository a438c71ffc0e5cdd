#include "bridge/NumberWorker.h"

#include "base/FileText.h"
#include "base/Gbk.h"
#include "bridge/PlatformCalls.h"
#include "bridge/ServiceEngine.h"
#include "bridge/rules/PortTable.h"

namespace pb {

namespace {
using namespace std::chrono_literals;
// An empty or unanswered table is read again after this pause, not at once:
// a tight loop would burn a core and flood the program with requests.
constexpr auto kEmptyTablePause = 250ms;
constexpr auto kPassPause = 1000ms;
} // namespace

NumberWorker::NumberWorker(ServiceEngine& engine, const ServiceTarget& target)
    : engine_(engine), target_(target), sync_(target.program.kind, Clock::current()) {}

void NumberWorker::run() {
    while (engine_.running()) {
        const std::optional<std::string> table = readTable();
        if (!table || table->empty()) {
            engine_.pauseWhileRunning(kEmptyTablePause);
            continue;
        }
        if (sync_.runPass(*table, *this) == NumberSync::PassEnd::Stopped) return;
        engine_.pauseWhileRunning(kPassPause);
    }
}

std::optional<std::string> NumberWorker::readTable() {
    const ModemPoolProgram* program = modemPoolProgram(target_.program.kind);
    if (!program) return std::nullopt;
    if (program->portColumn < 0) {
        // 叮叮摩卡 keeps its table in a file; a missing file is an empty table.
        std::string path = target_.localDirectory;
        if (!path.empty() && path.back() != '/') path += '/';
        const auto bytes = readWholeFile(path + "当前端口本机号文件.txt");
        return bytes ? decodeTextFile(*bytes) : std::string();
    }
    ModemPoolHost& host = *engine_.setup().host;
    const int rows = host.itemCount();
    if (rows < 0) return std::nullopt;
    const auto cells = host.readCells(rows, {program->portColumn, program->numberColumn});
    if (!cells) return std::nullopt;
    std::vector<std::string> texts;
    texts.reserve(cells->size());
    for (const std::string& cell : *cells)
        texts.push_back(decodeGbk(cell));
    return portTableFromCells(texts);
}

bool NumberWorker::keepRunning() {
    return engine_.running();
}

std::string NumberWorker::lookUpLocation(const std::string& number) {
    return pb::lookUpLocation(engine_.setup().locationServer, number);
}

JMap NumberWorker::downloadMobile(const std::vector<OfflineEntry>& entries) {
    return sendDownloadMobile(engine_.setup().api, entries, [this] { return keepRunning(); });
}

JMap NumberWorker::uploadMobileFirst(const std::vector<AnnounceEntry>& entries) {
    return sendUploadMobileFirst(engine_.setup().api, entries, [this] { return keepRunning(); });
}

JMap NumberWorker::uploadMobileRepeat() {
    return sendUploadMobileRepeat(engine_.setup().api, [this] { return keepRunning(); });
}

void NumberWorker::log(const std::string& line) {
    engine_.log().appendLog(line);
}

void NumberWorker::rowsChanged(const std::vector<NumberRow>& rows) {
    engine_.publishRows(rows);
}

} // namespace pb
