// The modem-pool program's port-to-number table: its text (the number file
// of 叮叮摩卡, or the list view's port and number cells of the other kinds)
// and the map of ports to numbers a pass of the number worker reads from it.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace pb {

// No modem pool has anywhere near this many ports: a port cell above it is
// garbage, and taken at its word it would add that many rows.
inline constexpr int kHighestPossiblePort = 4096;

// Kinds 2 to 4: the cells of a list-view read, row by row, port cell then
// number cell. Each row becomes port + "," + number + CR LF with every "COM"
// removed from the port; the whole text is trimmed of spaces.
std::string portTableFromCells(const std::vector<std::string>& cells);

struct PortMap {
    std::map<int, std::string> numbers; // port -> number; a later row for a port wins
    int highestPort = 0;                // the highest port of the table, at least 0
};

// Splits the table into rows at CR LF and cells at the kind's separator (one
// space for kind 1, "," for the others); rows without exactly two cells are
// skipped. Kind 1's port is the number after the first "COM" of its cell
// (0 when there is none); the other kinds' port cell is the number itself.
PortMap readPortTable(int kind, const std::string& tableText);

} // namespace pb
