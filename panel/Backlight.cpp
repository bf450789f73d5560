#include "panel/Backlight.h"

#include "platform/RegularFile.h"
#include "platform/RuntimeError.h"

#include <QBuffer>
#include <QImageReader>

std::optional<BacklightChoice> backlightChoice(const PanelOptionInfo &p, int index)
{
    if (index < 0 || index > 2)
        return std::nullopt;
    const bool individual = p.panelsIndividual != 0;
    const int16_t user[3] = {p.offUser, p.on1User, p.on2User};
    BacklightChoice c;
    c.labelColour = p.labelColour[size_t(index)];
    c.userPanel = individual && user[index] != 0;
    c.path = p.imageFile[size_t(index)];
    c.builtInSlot = index;
    return c;
}

PictureLoad loadPanelPicture(const QString &path)
{
    PictureLoad r;
    // Larger than any panel picture can sensibly be: not one we can handle.
    const FileRead file = readRegularFile(path, kPanelPictureMaxBytes);
    if (const int code = runtimeErrorOf(file, 481)) {
        r.error = code;
        return r;
    }
    QBuffer buffer;
    buffer.setData(file.bytes);
    buffer.open(QIODevice::ReadOnly);
    // By content: a name ending in .jpg says nothing about what is inside.
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    static const QList<QByteArray> accepted{"bmp", "gif", "jpeg", "png"};
    if (!accepted.contains(format)) {
        r.error = 481;
        return r;
    }
    r.image = reader.read();
    if (r.image.isNull())
        r.error = 481;
    return r;
}

BacklightOutcome backlightOutcome(const PanelOptionInfo &p, int index, const std::array<QImage, 3> &builtIn,
                                  const PanelPictures &files)
{
    BacklightOutcome o;
    const std::optional<BacklightChoice> c = backlightChoice(p, index);
    if (!c) {
        o.error = 5;
        return o;
    }
    o.labelColour = c->labelColour;
    if (!c->userPanel) {
        o.picture = builtIn[size_t(c->builtInSlot)];
        return o;
    }
    // A user panel that is gone leaves the picture as it is, without a word.
    if (!files.exists(c->path))
        return o;
    const PictureLoad loaded = files.load(c->path);
    if (loaded.error)
        o.error = loaded.error;
    else
        o.picture = loaded.image;
    return o;
}

QString backlightErrorText(int code)
{
    QString reason;
    switch (code) {
    case 7:
    case 28:
    case 51:
        reason = QStringLiteral("　内部的なエラーです。トーバルへ報告してください。エラー場所：frmCtl.Option4_Click()");
        break;
    case 53:
    case 75:
    case 76:
        reason = QStringLiteral("　画像ファイルが見つからないか、指定している場所が不正です。");
        break;
    case 57:
    case 68:
        reason = QStringLiteral("　デバイスエラーもしくは準備が出来ていません。");
        break;
    case 481:
        reason = QStringLiteral("　指定した画像の内容が不正です。この部分では扱えません。");
        break;
    default:
        break;
    }
    return QStringLiteral("エラーです。\r\n\r\nエラーコード：") + QString::number(code) + reason;
}
