#include "settings/SignConfig.h"

#include <optional>

namespace {

QString key(int slot, const char *name)
{
    return QStringLiteral("sign.%1.%2").arg(slot).arg(QLatin1String(name));
}


// The output a slot holds; none when its address is empty.
std::optional<sign::Output> slotOutput(const ProgramConfig &config, int slot)
{
    const sign::Output d;
    sign::Output o;
    o.address = config.text(key(slot, "address")).trimmed();
    if (o.address.isEmpty())
        return std::nullopt;
    o.source = config.text(key(slot, "source")) == QLatin1String("board") ? sign::Source::Board
                                                                          : sign::Source::StopName;
    o.width = config.integer(key(slot, "width"), d.width, 1, sign::kMaxSide);
    o.height = config.integer(key(slot, "height"), d.height, 1, sign::kMaxSide);
    o.quarterTurns = config.integer(key(slot, "rotation"), 0, 0, 270) / 90;
    o.mirror = config.flag(key(slot, "mirror"), false);
    o.serpentine = config.flag(key(slot, "serpentine"), false);
    o.brightness = config.integer(key(slot, "brightness"), d.brightness, 0, 100);
    o.fps = config.integer(key(slot, "fps"), d.fps, 1, sign::kMaxFps);
    o.offsetX = config.integer(key(slot, "x"), 0, 0, 9999);
    o.offsetY = config.integer(key(slot, "y"), 0, 0, 9999);
    o.layer = config.integer(key(slot, "layer"), 0, 0, sign::kMaxLayer);
    return o;
}

} // namespace

QList<sign::Output> signOutputs(const ProgramConfig &config)
{
    QList<sign::Output> outputs;
    for (int slot = 1; slot <= sign::kMaxOutputs; ++slot)
        if (const std::optional<sign::Output> o = slotOutput(config, slot))
            outputs.append(*o);
    return outputs;
}

void storeSignOutputs(ProgramConfig &config, const QList<sign::Output> &outputs)
{
    for (int slot = 1; slot <= sign::kMaxOutputs; ++slot) {
        if (slot > outputs.size()) {
            if (config.value(key(slot, "address")))
                config.setValue(key(slot, "address"), QString());
            continue;
        }
        const sign::Output o = sign::bounded(outputs[slot - 1]);
        if (slotOutput(config, slot) == o)
            continue; // as the file has it: the file stays as it is
        config.setValue(key(slot, "address"), o.address);
        config.setValue(key(slot, "source"),
                        o.source == sign::Source::Board ? QStringLiteral("board") : QStringLiteral("stopname"));
        config.setInteger(key(slot, "width"), o.width);
        config.setInteger(key(slot, "height"), o.height);
        config.setInteger(key(slot, "rotation"), o.quarterTurns * 90);
        config.setFlag(key(slot, "mirror"), o.mirror);
        config.setFlag(key(slot, "serpentine"), o.serpentine);
        config.setInteger(key(slot, "brightness"), o.brightness);
        config.setInteger(key(slot, "fps"), o.fps);
        config.setInteger(key(slot, "x"), o.offsetX);
        config.setInteger(key(slot, "y"), o.offsetY);
        config.setInteger(key(slot, "layer"), o.layer);
    }
}
