#pragma once

// The built program as a new user meets it: a program folder of its own (the executable linked
// in beside a fresh copy of its assets, so that what the program writes beside itself stays in
// this run) and a fresh home with empty per-user folders.

#include "app/xtests/child_process.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <string>
#include <vector>

// Fills folder with the built program and its assets. The update check at start is switched off:
// it would ask the network and put its answer in front of every scenario. False when something
// could not be copied.
bool MakeProgramFolder(const QString& folder);

class ProgramSession {
public:
    ProgramSession();
    ~ProgramSession() { Stop(); }

    // Empty when the folders were made, else what went wrong.
    QString Error() const { return error_; }
    // A path in the session's folder ("files/a.ico").
    QString Path(const QString& relative) const { return dir_.filePath(relative); }
    QString ProgramFolder() const { return Path(QStringLiteral("program")); }
    // What every program of the session runs with: the fresh home, and nothing of the test's own
    // environment that would change the program (its offscreen platform above all).
    std::vector<std::string> Environment() const;

    bool Start(const std::string& display, const QStringList& arguments);
    bool Running() { return program_.Running(); }
    void Stop() { program_.Stop(); }
    // What the program wrote to its output.
    QString Log() const;
    // The program's registry as it stands in its file (empty before the first value is written).
    QByteArray Registry() const;

private:
    QTemporaryDir dir_;
    QString error_;
    ChildProcess program_;
};
