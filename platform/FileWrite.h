#pragma once
// The one way every program of the project writes a file. Only a regular
// file that is not read-only is replaced (a symbolic link counts as what it
// points to; the read-only mark holds even for root, whom the system lets
// replace anything in a folder it may write): a FIFO
// would block the writer, a device or a folder is not ours to replace, and
// a file the program read from must survive a failed run. The bytes go to a
// new file in the same folder, are flushed to the disk, and only then take
// the old file's place, so a failure leaves the old file whole.
#include <QByteArray>
#include <QString>
#include <QStringList>

struct FileWriteResult {
    enum class Status {
        Ok,
        NotRegular,   // a folder, a device, a FIFO or a socket is at the path
        DanglingLink, // a symbolic link to nothing
        IsInput,      // the path is one of the files read (same device and inode)
        ReadOnly,     // a file made read-only (no write permission bit, or none for this user)
        Failed,       // the system refused (no room, no permission ...); see error
    };
    Status status = Status::Ok;
    int error = 0;   // the system's error number when Failed
    QString message; // a sentence naming the path, empty when Ok
    bool ok() const { return status == Status::Ok; }
};

// Why `outPath` may not be replaced, or an empty text when it may be: the
// first check of writeFileReplacing, for a program that wants to refuse
// before it does any work. `inputs` are the files the program read from.
QString writeTargetProblem(const QString &outPath, const QStringList &inputs = {});
// The same check with its status (Ok when the path may be replaced or is free).
FileWriteResult checkWriteTarget(const QString &outPath, const QStringList &inputs = {});

// Writes `bytes` as the file at `path` under the rules above. A new file gets
// the usual permissions (0666 less the umask); a replaced one keeps its own.
FileWriteResult writeFileReplacing(const QString &path, const QByteArray &bytes,
                                   const QStringList &inputs = {});

// Puts the finished file `from` (written beside `path`, in the same folder)
// in the place of `path` under the same rules: what may not be replaced is
// refused and `from` left as it is. For a file another program wrote.
FileWriteResult moveFileReplacing(const QString &from, const QString &path, const QStringList &inputs = {});

// Why a write failed, one sentence as the program tells the user (Japanese):
// the refusals by their status, the system's refusals by their error number;
// empty when nothing failed or the error has no sentence of its own (the
// caller then says its own general word).
QString writeFailureText(const FileWriteResult &r);
