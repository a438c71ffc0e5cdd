#include "bridge/IntakePositions.h"

#include "base/FileText.h"
#include "base/Number.h"
#include "base/json/JsonText.h"

namespace pb {

IntakePositions::IntakePositions(std::string filePath) : path_(std::move(filePath)) {
    if (path_.empty()) return;
    const auto text = readWholeFile(path_);
    Json doc;
    if (!text || !parseJsonText(*text, doc, false) || !doc.is_object()) return;
    for (auto dir = doc.begin(); dir != doc.end(); ++dir) {
        if (!dir->is_object()) continue;
        for (auto port = dir->begin(); port != dir->end(); ++port) {
            long long number = 0;
            if (parseInteger(port.key(), number) && port->is_number_integer() &&
                port->get<long long>() >= 0)
                positions_[{dir.key(), static_cast<int>(number)}] = port->get<int>();
        }
    }
}

std::optional<int> IntakePositions::position(const std::string& directory, int port) const {
    std::lock_guard<std::mutex> guard(lock_);
    auto it = positions_.find({directory, port});
    if (it == positions_.end()) return std::nullopt;
    return it->second;
}

bool IntakePositions::setPosition(const std::string& directory, int port, int lines) {
    long long change = 0;
    {
        std::lock_guard<std::mutex> guard(lock_);
        auto [it, added] = positions_.try_emplace({directory, port}, lines);
        if (!added && it->second == lines) return lastSaveOk_;
        it->second = lines;
        change = ++changes_;
    }
    return saveUpTo(change);
}

// Returns once the file holds this change. Writers take turns; a writer
// writes every change made so far, so those waiting behind it for changes it
// covered need not write again: one write serves a burst of ports.
bool IntakePositions::saveUpTo(long long change) {
    if (path_.empty()) return true;
    std::lock_guard<std::mutex> writer(saveLock_);
    if (savedChange_ >= change) return lastSaveOk_;
    Json doc = Json::object();
    long long covered = 0;
    {
        std::lock_guard<std::mutex> guard(lock_);
        for (const auto& [key, lines] : positions_)
            doc[key.first][std::to_string(key.second)] = lines;
        covered = changes_;
    }
    lastSaveOk_ = writeFileAtomically(path_, dumpCompact(doc));
    savedChange_ = covered;
    return lastSaveOk_;
}

} // namespace pb
