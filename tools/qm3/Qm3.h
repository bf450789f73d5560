#pragma once
// The qm3 commands (build, dump, check) as plain functions; main() only
// passes the arguments in and the two output streams out.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace qm3 {

struct CheckReport {
    bool loadable = false;
    QString verdict;    // one line: loadable or why not
    QStringList notes;  // not errors (bytes after the last record ...)
};

// Whether the fare board can load a fare data file image, and if not, why.
CheckReport checkFareFile(const QByteArray &bytes);

// Why `build` must not write its fare file to outPath, or an empty text:
// only a regular file is replaced (a symbolic link counts as what it points
// to), and never the input itself.
QString buildTargetProblem(const QString &csvPath, const QString &outPath);

// A note when a fare data file's name is a number the console cannot key
// (more than five digits) or one the board never opens (leading zeros),
// else an empty text.
QString routeNumberNote(const QString &outPath);

// Runs one command line (without the program name). What goes to standard
// output and standard error is appended to out and err. Returns the exit
// status: 0 done, 1 failed (for check: a file that cannot be loaded), 2 usage.
int run(const QStringList &args, QByteArray &out, QByteArray &err);

QString usage();

} // namespace qm3
