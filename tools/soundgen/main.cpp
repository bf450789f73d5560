// Writes the sample sounds into a folder: soundgen <folder>
#include "platform/FileWrite.h"
#include "tools/soundgen/SoundGen.h"

#include <QDir>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: soundgen <folder>\n");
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
