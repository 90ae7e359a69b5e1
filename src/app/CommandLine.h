#pragma once
// What the command line asks for: the usage text, the version, or a start
// with paths. "--help" and "--version" are the only options; "--" ends them,
// so a file whose name looks like an option can still be opened. Every other
// argument is a path, kept byte for byte.
#include <QByteArray>
#include <QList>
#include <QString>

struct CommandLine {
    enum class Request { Start, Help, Version };
    Request request = Request::Start;
    QList<QByteArray> paths;  // for a start, in order
};

CommandLine ReadCommandLine(int argc, const char* const* argv);

// The short usage text (Russian, ends in a new line) and the version line.
QString UsageText();
QString VersionText();
