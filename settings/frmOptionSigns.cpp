// The options dialog's page of the sign outputs 表示器出力: up to four LED
// signs the board is sent to, one edited at a time. Kept in the program's
// configuration file, not in the settings file.
#include "settings/frmOption.h"

#include "settings/OptionPageParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace optionPage;

namespace {

QSpinBox *numberBox(QWidget *parent, const QString &name, int min, int max, const QString &suffix = QString())
{
    auto *s = named(new QSpinBox(parent), name);
    s->setRange(min, max);
    s->setSuffix(suffix);
    s->setFixedWidth(72);
    return s;
}

} // namespace

void frmOption::buildSignPage(QGroupBox *page)
{
    QVBoxLayout *v = column(page);
    v->addWidget(label(page, QStringLiteral("lblSignNote"),
                       QStringLiteral("運賃表示器の表示をネットワーク（UDP）でLEDマトリクス表示器に送ります。"
                                      "アドレスの例：ddp://192.168.1.50（WLED）、ft://matrix.local（FlaschenTaschen）。"
                                      "アドレスが空欄の出力は使いません。"),
                       true));
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    int r = 0;
    auto caption = [&](const char *name, const QString &text) {
        grid->addWidget(label(page, QString::fromLatin1(name), text), r, 0, Qt::AlignRight);
    };
    caption("lblSignOutput", QStringLiteral("出力："));
    m_signSelector = list(page, QStringLiteral("cboSignOutput"),
                          {QStringLiteral("出力 1"), QStringLiteral("出力 2"), QStringLiteral("出力 3"),
                           QStringLiteral("出力 4")});
    grid->addWidget(m_signSelector, r++, 1, Qt::AlignLeft);
    caption("lblSignAddress", QStringLiteral("アドレス："));
    m_signAddress = named(new QLineEdit(page), QStringLiteral("txtSignAddress"));
    m_signAddress->setPlaceholderText(QStringLiteral("ddp://ホスト[:ポート] または ft://ホスト[:ポート]"));
    grid->addWidget(m_signAddress, r++, 1, 1, 3);
    m_signAddressCheck = label(page, QStringLiteral("lblSignAddressCheck"), QString());
    grid->addWidget(m_signAddressCheck, r++, 1, 1, 3);
    caption("lblSignSource", QStringLiteral("表示内容："));
    m_signSource = list(page, QStringLiteral("cboSignSource"),
                        {QStringLiteral("停名表示（1ドットを1個のLEDに）"), QStringLiteral("運賃表示器全体（縮小）")});
    grid->addWidget(m_signSource, r++, 1, 1, 3, Qt::AlignLeft);
    caption("lblSignSize", QStringLiteral("LEDの数　横："));
    m_signWidth = numberBox(page, QStringLiteral("spnSignWidth"), 1, sign::kMaxSide);
    grid->addWidget(m_signWidth, r, 1);
    grid->addWidget(label(page, QStringLiteral("lblSignHeight"), QStringLiteral("縦：")), r, 2, Qt::AlignRight);
    m_signHeight = numberBox(page, QStringLiteral("spnSignHeight"), 1, sign::kMaxSide);
    grid->addWidget(m_signHeight, r++, 3, Qt::AlignLeft);
    caption("lblSignRotation", QStringLiteral("回転（右回り）："));
    m_signRotation = list(page, QStringLiteral("cboSignRotation"),
                          {QStringLiteral("0°"), QStringLiteral("90°"), QStringLiteral("180°"), QStringLiteral("270°")});
    grid->addWidget(m_signRotation, r, 1, Qt::AlignLeft);
    m_signMirror = named(new QCheckBox(QStringLiteral("左右反転"), page), QStringLiteral("chkSignMirror"));
    grid->addWidget(m_signMirror, r++, 2, 1, 2);
    m_signSerpentine = named(new QCheckBox(QStringLiteral("ジグザグ配線（偶数行を右から左へ）"), page),
                             QStringLiteral("chkSignSerpentine"));
    grid->addWidget(m_signSerpentine, r++, 1, 1, 3);
    caption("lblSignBrightness", QStringLiteral("明るさ："));
    m_signBrightness = numberBox(page, QStringLiteral("spnSignBrightness"), 0, 100, QStringLiteral(" %"));
    grid->addWidget(m_signBrightness, r, 1);
    grid->addWidget(label(page, QStringLiteral("lblSignFps"), QStringLiteral("送信の頻度：")), r, 2, Qt::AlignRight);
    m_signFps = numberBox(page, QStringLiteral("spnSignFps"), 1, sign::kMaxFps, QStringLiteral(" 回/秒"));
    grid->addWidget(m_signFps, r++, 3, Qt::AlignLeft);
    caption("lblSignOffset", QStringLiteral("FlaschenTaschen　位置 X："));
    m_signX = numberBox(page, QStringLiteral("spnSignX"), 0, 9999);
    grid->addWidget(m_signX, r, 1);
    grid->addWidget(label(page, QStringLiteral("lblSignY"), QStringLiteral("Y：")), r, 2, Qt::AlignRight);
    m_signY = numberBox(page, QStringLiteral("spnSignY"), 0, 9999);
    grid->addWidget(m_signY, r++, 3, Qt::AlignLeft);
    caption("lblSignLayer", QStringLiteral("レイヤー："));
    m_signLayer = numberBox(page, QStringLiteral("spnSignLayer"), 0, sign::kMaxLayer);
    grid->addWidget(m_signLayer, r++, 1);
    grid->setColumnStretch(4, 1);
    v->addLayout(grid);
    v->addStretch();

    connect(m_signSelector, &QComboBox::currentIndexChanged, this, &frmOption::writeSignControls);
    auto changed = [this] { readSignControls(); };
    connect(m_signAddress, &QLineEdit::textChanged, this, changed);
    for (QComboBox *c : {m_signSource, m_signRotation})
        connect(c, &QComboBox::currentIndexChanged, this, changed);
    for (QCheckBox *c : {m_signMirror, m_signSerpentine})
        connect(c, &QCheckBox::toggled, this, changed);
    for (QSpinBox *s : {m_signWidth, m_signHeight, m_signBrightness, m_signFps, m_signX, m_signY, m_signLayer})
        connect(s, &QSpinBox::valueChanged, this, changed);
    writeSignControls();
}

void frmOption::setSignOutputs(const QList<sign::Output> &outputs)
{
    for (int i = 0; i < sign::kMaxOutputs; ++i)
        m_signSlots[size_t(i)] = i < outputs.size() ? sign::bounded(outputs[i]) : sign::Output{};
    m_signOutputs.clear();
    for (const sign::Output &o : m_signSlots)
        if (!o.address.trimmed().isEmpty())
            m_signOutputs.append(o);
    if (pagesBuilt())
        writeSignControls();
}

void frmOption::writeSignControls()
{
    const sign::Output &o = m_signSlots[size_t(std::max(0, m_signSelector->currentIndex()))];
    m_signLoading = true;
    m_signAddress->setText(o.address);
    m_signSource->setCurrentIndex(o.source == sign::Source::Board ? 1 : 0);
    m_signWidth->setValue(o.width);
    m_signHeight->setValue(o.height);
    m_signRotation->setCurrentIndex(o.quarterTurns);
    m_signMirror->setChecked(o.mirror);
    m_signSerpentine->setChecked(o.serpentine);
    m_signBrightness->setValue(o.brightness);
    m_signFps->setValue(o.fps);
    m_signX->setValue(o.offsetX);
    m_signY->setValue(o.offsetY);
    m_signLayer->setValue(o.layer);
    m_signLoading = false;
    showSignAddress();
}

void frmOption::readSignControls()
{
    if (m_signLoading)
        return;
    sign::Output &o = m_signSlots[size_t(std::max(0, m_signSelector->currentIndex()))];
    o.address = m_signAddress->text().trimmed();
    o.source = m_signSource->currentIndex() == 1 ? sign::Source::Board : sign::Source::StopName;
    o.width = m_signWidth->value();
    o.height = m_signHeight->value();
    o.quarterTurns = std::max(0, m_signRotation->currentIndex());
    o.mirror = m_signMirror->isChecked();
    o.serpentine = m_signSerpentine->isChecked();
    o.brightness = m_signBrightness->value();
    o.fps = m_signFps->value();
    o.offsetX = m_signX->value();
    o.offsetY = m_signY->value();
    o.layer = m_signLayer->value();
    m_signOutputs.clear();
    for (const sign::Output &s : m_signSlots)
        if (!s.address.isEmpty())
            m_signOutputs.append(s);
    showSignAddress();
}

// What the address box holds: the address read, or why it is not one; the
// FlaschenTaschen fields only for a FlaschenTaschen sign.
void frmOption::showSignAddress()
{
    const QString text = m_signAddress->text().trimmed();
    QString why;
    const std::optional<sign::Address> a = text.isEmpty() ? std::nullopt : sign::parseAddress(text, &why);
    if (text.isEmpty())
        m_signAddressCheck->setText(QStringLiteral("（使わない）"));
    else if (a)
        m_signAddressCheck->setText(QStringLiteral("送り先：%1（%2）")
                                        .arg(sign::addressText(*a),
                                             a->protocol == sign::Protocol::Ddp ? QStringLiteral("DDP")
                                                                                : QStringLiteral("FlaschenTaschen")));
    else
        m_signAddressCheck->setText(QStringLiteral("アドレスが正しくありません（この出力は送られません）"));
    const bool ft = a && a->protocol == sign::Protocol::FlaschenTaschen;
    for (QWidget *w : {static_cast<QWidget *>(m_signX), static_cast<QWidget *>(m_signY),
                       static_cast<QWidget *>(m_signLayer)})
        w->setEnabled(ft);
}
