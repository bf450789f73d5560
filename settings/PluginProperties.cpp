/*
 * Turns the numbers a ticket plugin reports about itself into Japanese lines of text, with the
 * barcode details added just for plugins that print barcodes.
 */
#include "settings/PluginProperties.h"

QStringList pluginPropertyLines(const PluginInfo &info)
{
    // Exactly 1 means possible; 0, -1 or 2 all read as 不可.
    auto can = [](int32_t flag) {
        return flag == 1 ? QStringLiteral("---> 可能") : QStringLiteral("---> 不可");
    };
    QStringList lines;
    lines << QStringLiteral("日付の印字 ") + can(info.printDate)
          << QStringLiteral("時刻の印字 ") + can(info.printTime)
          << QStringLiteral("系統番号の印字 ") + can(info.printRoute)
          << QStringLiteral("停名の印字 ") + can(info.printStopName)
          << QStringLiteral("バーコード印字 ") + can(info.printBarcode);
    // The same test as in can(), so the details appear just when the barcode line says 可能.
    if (info.printBarcode == 1) {
        lines << QStringLiteral("バーコード本数 ---> ") + QString::number(info.barcodeCount)
              << QStringLiteral("バーコード系統方式 ")
                     + (info.barcodeMode == 1 ? QStringLiteral("---> 連番式")
                                              : QStringLiteral("---> 系統番号＋往復フラグ"))
              << QStringLiteral("設定可能な系統範囲 ---> 1 ～ ") + QString::number(info.routeMax)
              << QStringLiteral("停留所認識範囲 ---> ") + QString::number(info.stopFrom) + QStringLiteral(" ～ ")
                     + QString::number(info.stopTo);
    }
    // This is a count, not a flag, hence >= 1: three companies also give 可能.
    lines << QStringLiteral("社名切り替え:") + (info.corpCount >= 1 ? QStringLiteral("---> 可能") : QStringLiteral("---> 不可"));
    return lines;
}
