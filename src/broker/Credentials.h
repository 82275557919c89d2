// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The broker's user and password, from a file of two lines:
//     user = NAME
//     password = SECRET
// Blank lines and lines starting with '#' are skipped. The file must belong to the user that
// runs the program (the bridge, the dashboard) and must not be readable by others; otherwise it
// is refused with the reason. The secret is never shown: no message repeats a value of the file.

#include <QByteArray>
#include <QString>

namespace qm {

struct Credentials {
    QString user;
    QString password;
};

struct CredentialsParse {
    Credentials credentials;
    QString error; // names the line, never its value
};

CredentialsParse ParseCredentials(const QByteArray& text);

// What the bridge needs to know of the file, from fstat.
struct CredentialsFileFacts {
    bool regular = true;
    unsigned owner = 0; // uid
    QString ownerName;  // empty when unknown
    unsigned mode = 0;  // permission bits
};

// Why the file may not be used; empty when it may. `user` runs the program.
QString CredentialsFileProblem(const QString& path, const CredentialsFileFacts& facts,
                               unsigned user, const QString& userName);

struct CredentialsRead {
    Credentials credentials;
    QString error; // "" when read
};

// Opens the file, checks its owner and mode on the open descriptor, and reads it.
CredentialsRead ReadCredentialsFile(const QString& path);

} // namespace qm
