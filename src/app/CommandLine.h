#pragma once
// What the command line asks for: the usage text, the version, or a start
// with paths, and whether the diagnostic log goes to stderr. "--help",
// "--version" and "--verbose" are the only options; "--" ends them, so a
// file whose name looks like an option can still be opened. Every other
// argument is a path, kept byte for byte.
#include <QByteArray>
#include <QList>
#include <QString>

#include "base/FileLayout.h"

struct CommandLine {
    enum class Request { Start, Help, Version };
    Request request = Request::Start;
    QList<QByteArray> paths;  // for a start, in order
    bool verbose = false;     // "--verbose": the diagnostic log on stderr
};

CommandLine ReadCommandLine(int argc, const char* const* argv);

// The short usage text (Russian, ends in a new line) with the folders this
// installation keeps its files in, and the version line.
QString UsageText(const FileLayout::Folders& folders);
QString VersionText();
