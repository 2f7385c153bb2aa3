#pragma once

#include <QString>

namespace zelk {

inline constexpr const char* kPdgMimeType = "application/x-pdg";
inline constexpr const char* kAssociationContext = "FileAssociation";
inline constexpr const char* kAssociationQuestion =
    QT_TRANSLATE_NOOP("FileAssociation", "您希望VEVeveve成为Windows的默认PDG浏览器吗?");
inline constexpr const char* kAssociationCaption =
    QT_TRANSLATE_NOOP("FileAssociation", "文件后缀关联");

// The files that make the viewer open ".pdg" files for the current user,
// under the XDG data and config folders.
struct AssociationFiles {
  QString mimePackage;   // $XDG_DATA_HOME/mime/packages/zelk-viewer-pdg.xml
  QString desktopEntry;  // $XDG_DATA_HOME/applications/zelk-viewer-pdg.desktop
  QString mimeApps;      // $XDG_CONFIG_HOME/mimeapps.list
};
AssociationFiles UserAssociationFiles();

// The desktop entry's id, as mimeapps.list names it.
inline constexpr const char* kAssociationDesktopId = "zelk-viewer-pdg.desktop";

// The Exec value that starts `program` with the file to open: the program
// quoted as desktop entries require, then the placeholder %f.
QString DesktopExecLine(const QString& program);

// `mimeAppsText` with `mimeType` set to `desktopId` in [Default Applications]
// and listed first in [Added Associations]; every other line kept as it is.
QString SetDefaultApplication(const QString& mimeAppsText, const QString& mimeType,
                              const QString& desktopId);

// Makes `program` the current user's default for ".pdg" files: writes the MIME
// type (glob *.pdg), the desktop entry and the default handler, then refreshes
// the user's MIME and desktop databases where their tools are installed.
// Writing the same again changes nothing. Throws zelk::Error naming the file
// that could not be written; files written before it stay.
void AssociatePdgFiles(const QString& program);

}  // namespace zelk
