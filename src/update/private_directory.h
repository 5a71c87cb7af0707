#pragma once

#include <QString>
#include <optional>

namespace orvet {

// Where files of the user's own go inside `temporaryDirectory`: on Windows
// the temporary directory is the user's own and is used as it is; elsewhere
// it is shared by all users, and the files go into `<prefix>-<user id>`
// inside it.
[[nodiscard]] QString privateDirectoryPath(const QString &temporaryDirectory,
                                           const QString &prefix);

// Makes `path` a directory only its owner may enter (mode 0700), or accepts
// one that already is and belongs to this user: no other user may swap a
// file in it. Nothing on success; otherwise why not, in French. Nothing to
// do on Windows.
[[nodiscard]] std::optional<QString> ensurePrivateDirectory(const QString &path);

} // namespace orvet
