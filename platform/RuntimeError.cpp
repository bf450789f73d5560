#include "platform/RuntimeError.h"

#include "platform/RegularFile.h"

RuntimeError RuntimeError::of(int code)
{
    return RuntimeError{code, runtimeErrorDescription(code)};
}

QString runtimeErrorDescription(int code)
{
    switch (code) {
    case 5: return QStringLiteral("プロシージャの呼び出し、または引数が不正です。");
    case 6: return QStringLiteral("オーバーフローしました。");
    case 7: return QStringLiteral("メモリが不足しています。");
    case 28: return QStringLiteral("スタック領域が不足しています。");
    case 51: return QStringLiteral("内部エラーです。");
    case 52: return QStringLiteral("ファイル名または番号が不正です。");
    case 53: return QStringLiteral("ファイルが見つかりません。");
    case 57: return QStringLiteral("デバイス I/O エラーです。");
    case 59: return QStringLiteral("レコード長が不正です。");
    case 61: return QStringLiteral("ディスクの空き容量が不足しています。");
    case 62: return QStringLiteral("ファイルの終わりを越えて読み込もうとしました。");
    case 68: return QStringLiteral("デバイスが準備されていません。");
    case 70: return QStringLiteral("書き込みできません。");
    case 75: return QStringLiteral("パス名が無効です。");
    case 76: return QStringLiteral("パスが見つかりません。");
    case 340: return QStringLiteral("コントロール配列の要素が存在しません。");
    case 380: return QStringLiteral("プロパティの値が不正です。");
    case 481: return QStringLiteral("ピクチャが不正です。");
    default: return QString();
    }
}

int runtimeErrorOf(const FileRead &read, int tooLarge)
{
    switch (read.status) {
    case FileRead::Status::Ok: return 0;
    case FileRead::Status::Missing: return 53;
    case FileRead::Status::Folder:
    case FileRead::Status::NotRegular:
    case FileRead::Status::OpenFailed: return 75;
    case FileRead::Status::TooLarge: return tooLarge;
    case FileRead::Status::ReadFailed: return 57;
    }
    return 51;
}

int16_t storedInteger(int32_t stored)
{
    if (stored < INT16_MIN || stored > INT16_MAX)
        throw RuntimeError::of(6);
    return int16_t(stored);
}

int16_t storedCheckState(int16_t stored)
{
    if (stored != 0 && stored != 1)
        throw RuntimeError::of(380);
    return stored;
}
