// The port table: any text read as a table keeps to its bounds, and a table
// made of well-formed rows (the number file, or list-view cells) reads back
// as the ports and numbers it was made of.
#include "FuzzCheck.h"

#include "bridge/rules/PortTable.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

using namespace pb;
using pb::fuzz::check;

namespace {

void checkBounds(const PortMap& map) {
    int highest = 0;
    for (const auto& [port, number] : map.numbers) {
        check(port <= kHighestPossiblePort, "no port above the highest possible one");
        highest = std::max(highest, port);
    }
    check(map.highestPort == highest, "the highest port is the table's highest, at least 0");
}

// A number cell that reads back as itself: no separator, no line break, and
// nothing the table's trimming takes off.
bool plainNumber(const std::string& number) {
    return !number.empty() && number.find_first_of(" ,\r\n") == std::string::npos &&
           number.find("\xE3\x80\x80") == std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const int kind = in.ConsumeIntegralInRange(1, 4);
    checkBounds(readPortTable(kind, in.ConsumeRandomLengthString(4096)));

    std::vector<std::string> cells;
    std::string numberFile;
    std::map<int, std::string> expected;
    bool plain = true;
    while (in.remaining_bytes() > 0 && cells.size() < 400) {
        const int port = in.ConsumeIntegralInRange(0, kHighestPossiblePort + 2);
        const bool com = in.ConsumeBool();
        const std::string number = in.ConsumeRandomLengthString(24);
        cells.push_back((com ? "COM" : "") + std::to_string(port));
        cells.push_back(number);
        numberFile += "COM" + std::to_string(port) + " " + number + "\r\n";
        plain = plain && plainNumber(number);
        if (port <= kHighestPossiblePort) expected[port] = number;
    }
    const PortMap fromCells = readPortTable(kind == 1 ? 2 : kind, portTableFromCells(cells));
    const PortMap fromFile = readPortTable(1, numberFile);
    checkBounds(fromCells);
    checkBounds(fromFile);
    if (plain) {
        check(fromCells.numbers == expected, "the cells read back as their ports and numbers");
        check(fromFile.numbers == expected, "the number file reads back as its ports and numbers");
    }
    return 0;
}
