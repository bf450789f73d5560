// Writes the sample sounds into a folder: soundgen <folder>
#include "platform/FileWrite.h"
#include "tools/soundgen/SoundGen.h"

#include <QDir>

#include <cstdio>
#include <cstring>

namespace {

const char kUsage[] = "Usage: soundgen FOLDER\n"
                      "\n"
                      "Writes the sample sounds key.wav, chime.wav and jingle.mid into FOLDER\n"
                      "(an existing folder; only regular files are replaced).\n"
                      "\n"
                      "Exit status: 0 done, 1 a file could not be written, 2 usage.\n";

} // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // An option is never taken for a folder's name ("./-x" names such a folder).
    if (argc == 2 && argv[1][0] == '-') {
        std::fprintf(stderr, "soundgen: unknown option %.60s\n%s", argv[1], kUsage);
        return 2;
    }
    if (argc != 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    const struct {
        const char *name;
        QByteArray bytes;
    } files[] = {{"key.wav", soundgen::keyClick()}, {"chime.wav", soundgen::chime()},
                 {"jingle.mid", soundgen::jingle()}};
    for (const auto &f : files) {
        const FileWriteResult w = writeFileReplacing(dir.filePath(QLatin1String(f.name)), f.bytes);
        if (!w.ok()) {
            std::fprintf(stderr, "soundgen: %s\n", qPrintable(w.message));
            return 1;
        }
    }
    return 0;
}
