// Writes the sample sounds into a folder: soundgen <folder>
#include "tools/soundgen/SoundGen.h"

#include <QDir>
#include <QSaveFile>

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
        QSaveFile out(dir.filePath(QLatin1String(f.name)));
        if (!out.open(QIODevice::WriteOnly) || out.write(f.bytes) != f.bytes.size() || !out.commit()) {
            std::fprintf(stderr, "soundgen: cannot write %s\n", qPrintable(out.fileName()));
            return 1;
        }
    }
    return 0;
}
