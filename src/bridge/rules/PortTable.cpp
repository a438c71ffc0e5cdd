/*
 * Turns a modem-pool program's port and number cells into table text, and reads such text back
 * into a port-to-number map. portTableFromCells writes the comma form that readPortTable reads for
 * kinds other than 1. Each row is parsed on its own, so a bad row is skipped without affecting the
 * others.
 */
#include "bridge/rules/PortTable.h"

#include "base/Number.h"
#include "base/Text.h"

#include <algorithm>
#include <cmath>

namespace pb {

namespace {

// The integer a text starts with, as the number worker converts cells:
// leading spaces and a sign allowed, the fraction dropped, 0 for no number.
int leadingInteger(std::string_view text) {
    const double value = parseLeadingNumber(text);
    if (!std::isfinite(value) || std::fabs(value) > 1e9) return -1;
    return static_cast<int>(value);
}

} // namespace

std::string portTableFromCells(const std::vector<std::string>& cells) {
    std::string text;
    for (size_t i = 0; i + 1 < cells.size(); i += 2)
        text += replaceAll(cells[i], "COM", "") + "," + cells[i + 1] + "\r\n";
    return trimSpaces(text);
}

PortMap readPortTable(int kind, const std::string& tableText) {
    PortMap map;
    // Kind 1 puts one space between port and number, e.g. "COM5 123"; the other kinds use the
    // comma that portTableFromCells writes.
    const std::string separator = kind == 1 ? " " : ",";
    for (const std::string& row : splitText(tableText, "\r\n")) {
        const std::vector<std::string> cells = splitText(row, separator);
        if (cells.size() != 2) continue;
        int port = 0;
        if (kind == 1) {
            const size_t com = cells[0].find("COM");
            // e.g. "COM12": the text after "COM" is "12", giving port 12; a cell without "COM"
            // gives port 0.
            port = com == std::string::npos ? 0 : leadingInteger(cells[0].substr(com + 3));
        } else {
            port = leadingInteger(cells[0]);
        }
        // A garbage port cell is dropped before it can raise highestPort.
        if (port > kHighestPossiblePort) continue;
        map.highestPort = std::max(map.highestPort, port);
        map.numbers[port] = cells[1];
    }
    return map;
}

} // namespace pb
