/*
 * Checks the platform for a newer build, names it, downloads it next to the running executable and
 * hands removal of the old executable to the platform's clean-up. installUpdate checks the name
 * before downloading anything. It writes through QSaveFile, so a failed write leaves no partial
 * file. It then copies the running executable's permissions so the new build can be started the
 * same way.
 */
#include "app/Update.h"

#include "base/Number.h"
#include "base/Text.h"
#include "base/json/ScriptJson.h"
#include "net/ApiEnvelope.h"
#include "net/HttpRequest.h"

#include <QFileInfo>
#include <QSaveFile>

namespace pb {

UpdateOffer fetchUpdateOffer(const std::string& baseUrl) {
    ScriptJson doc;
    doc.parse(callRawApi(baseUrl + "check", "type=2"));
    return {doc.getText("data.version"), doc.getText("data.downloadUrl"),
            doc.getText("data.title")};
}

// The comparison is in float: against kClientVersion 1.0, "1.1b" parses to 1.1 and is newer, while
// "1.0", or "abc" (which reads as 0), is not.
bool offersNewerVersion(const UpdateOffer& offer) {
    return parseLeadingFloat(offer.version) > static_cast<float>(kClientVersion);
}

std::string updateFileName(const UpdateOffer& offer) {
    const std::string name = offer.title + "v" + offer.version + executableSuffix();
    // The checks run on the joined name, so both title and version are covered; e.g. title "Pool"
    // and version "2.1" on Windows give "Poolv2.1.exe".
    if (offer.title.empty() || name.find("..") != std::string::npos) return {};
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':') return {};
    return name;
}

std::string cleanupScriptText(const std::string& runPath, const std::string& executableName) {
    return "  Dim fso\r\n  Set fso = CreateObject(\"Scripting.FileSystemObject\")\r\n"
           "  Wscript.Sleep(1000)\r\n  fso.DeleteFile(\"" +
           runPath + executableName + "\")" + "\r\n  fso.DeleteFile(\"" + runPath +
           kCleanupScriptName + "\")";
}

UpdateOutcome installUpdate(const UpdateOffer& offer, const UpdateSite& site) {
    const std::string name = updateFileName(offer);
    if (name.empty()) return UpdateOutcome::UnsafeName;
    // A whole executable: more room than a reply gets.
    HttpReply download = httpRequest(
        {.url = offer.downloadUrl, .addDefaultHeaders = false, .maxBodyBytes = kMaxUpdateBytes});
    // Only a non-empty body with a 2xx status counts, so a 404 page or an empty 200 never reaches
    // the disk.
    if (download.bodyBytesOut.empty() || !startsWith(download.statusOut, "2"))
        return UpdateOutcome::DownloadFailed;
    QSaveFile file(QString::fromStdString(site.runDirectory + "/" + name));
    if (!file.open(QIODevice::WriteOnly)) return UpdateOutcome::WriteFailed;
    file.write(download.bodyBytesOut.data(), static_cast<qint64>(download.bodyBytesOut.size()));
    // commit() puts the file in place only when every write succeeded; until then any existing
    // file at that path is untouched.
    if (!file.commit()) return UpdateOutcome::WriteFailed;
    QFile::setPermissions(file.fileName(),
                          QFileInfo(QString::fromStdString(site.executablePath)).permissions());
    // A new build written over the running one must not be cleaned away.
    const bool sameFile = QFileInfo(file.fileName()).absoluteFilePath() ==
                          QFileInfo(QString::fromStdString(site.executablePath)).absoluteFilePath();
    // The result of startCleanup is not checked; the update counts as installed once the new file
    // is committed.
    if (site.startCleanup && !sameFile) site.startCleanup(site.executablePath);
    return UpdateOutcome::Installed;
}

} // namespace pb
