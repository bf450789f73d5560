// qm3: makes fare data files from CSV, dumps them back, checks them.
#include "tools/qm3/Qm3.h"

#include <QString>
#include <QStringList>

#include <cstdio>

int main(int argc, char **argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    QByteArray out, err;
    const int status = qm3::run(args, out, err);
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    std::fflush(stdout);
    std::fwrite(err.constData(), 1, size_t(err.size()), stderr);
    return std::ferror(stdout) ? 1 : status;
}
