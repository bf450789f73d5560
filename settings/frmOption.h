#pragma once
// The options dialog. It exists, hidden when not shown, for the whole run and
// edits the options value; the other windows read the value, never its widgets.
// Six pages chosen by the push buttons on the left, and the sign outputs'
// page 表示器出力 by the button below them; "OK" is the only way out.
// The pages are made at the first showing, from the value: start-up does not
// wait for six pages of controls nobody sees yet.
#include "model/Options.h"
#include "model/Settings.h"
#include "model/Sign.h"
#include "platform/Services.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <array>

class M_Degit;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class TicketPreviewSide;
struct OptionControl;

class frmOption : public QDialog {
    Q_OBJECT
public:
    explicit frmOption(const Services &services, QWidget *parent = nullptr);

    // Makes the pages now, as the first showing does; tests look into them.
    void buildPages();
    bool pagesBuilt() const { return m_pages != nullptr; }
    void setVisible(bool visible) override;

    const Options &options() const { return m_options; }
    // Puts the value on the pages and runs the enabling and showing rules.
    void setOptions(const Options &o);

    // The page in front (0..5) and the sound page's sub-page (1 step sounds,
    // 0 pre-announcement sounds), as the selectors Option1 and Option5 number them.
    int currentPage() const;
    int currentSoundPage() const;

    // Asks for a folder: the chosen one, or "" when cancelled.
    QString GetPathString();
    // Lets the operator choose a new colour for a colour button; true when chosen.
    bool GetBtnColor(QPushButton *objBtn);
    // Fills the numbering-style list and chooses its first entry.
    void AddComboItem();

    // Ticket plugin page (frmOptionPlugin.cpp). SetPlgin: 0 not loaded, 2 loaded;
    // the console side changes at once, the page's lists when it is shown.
    int32_t SetPlgin(const QString &path);
    void setTicketPreviewSide(TicketPreviewSide *side) { m_previewSide = side; }
    void choosePlugin();
    void clearPlugin();
    // A path typed into txtSeiriPlgDir instead of chosen with "...": loaded
    // at "OK" as the saved one is at start-up, when it is not the one loaded.
    void loadTypedPlugin();

    // The colour chooser's custom colours: kept for the whole run and in the
    // settings file; the chooser starts from them and changes them when a
    // colour is chosen.
    const CustomColorTable &customColours() const { return m_customColours; }
    void setCustomColours(const CustomColorTable &colours) { m_customColours = colours; }

    // The sign outputs of the page 表示器出力 (kept in the program's
    // configuration file, not in the settings file).
    const QList<sign::Output> &signOutputs() const { return m_signOutputs; }
    void setSignOutputs(const QList<sign::Output> &outputs);

    // The colour a colour button shows.
    static Rgb buttonColor(const QAbstractButton *button);

signals:
    // "OK" hid the dialog; options() holds what was edited.
    void optionsAccepted();

public slots:
    void reject() override; // Escape: the only way out is "OK"

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // One file for each page: frmOptionFolders, frmOptionPanel, frmOptionDigits,
    // frmOptionStopNames, frmOptionSound, frmOptionTicket; frmOptionBinding
    // ties the controls to the value by the options table (model/OptionTable.h)
    // and runs the rules.
    void buildFolderPage(QGroupBox *page);
    void buildPanelPage(QGroupBox *page);
    void buildDigitPage(QGroupBox *page);
    void buildStopNamePage(QGroupBox *page);
    void buildSoundPage(QGroupBox *page);
    void buildTicketPage(QGroupBox *page);
    void buildSignPage(QGroupBox *page); // frmOptionSigns
    void writeSignControls();
    void readSignControls();
    void showSignAddress();

    // Widgets to value after a change by the operator, then the rules.
    void edited();
    void readControls();
    void writeControls();
    struct ControlReader;
    struct ControlWriter;
    // The control a line of the options table names.
    template <class W>
    W *control(const OptionControl &c) const;
    void applyRules();
    void updatePreview();
    void writePluginLists();

    void showPage(int index);
    void showSoundPage(int index);
    void chooseDataFolder(int index);
    void openDataFolder(int index);
    void choosePanelImage(int index);
    void chooseSound(int index);
    void chooseFixedDate();
    void acceptOptions();

    static void setButtonColor(QAbstractButton *button, Rgb color);

    Services m_services;
    Options m_options;
    QList<sign::Output> m_signOutputs;          // the slots in use, in order
    std::array<sign::Output, sign::kMaxOutputs> m_signSlots{}; // an empty address: not used
    CustomColorTable m_customColours{}; // all black until the file or the chooser says otherwise
    bool m_loading = false;
    // What the plugin page's two lists show (not part of the options).
    QStringList m_pluginProperties;
    QString m_pluginRemarks;
    QString m_loadedPlugin; // the path SetPlgin last loaded

    QButtonGroup *m_pageSelectors = nullptr;
    QStackedWidget *m_pages = nullptr;
    QButtonGroup *m_soundSelectors = nullptr;
    QStackedWidget *m_soundPages = nullptr;

    // The controls; an array is indexed as its controls' object names are
    // numbered. Data folders page:
    std::array<QLineEdit *, 2> m_dataFolder{};
    // Labels and panel pictures page:
    QCheckBox *m_labelsOn = nullptr;
    QGroupBox *m_labelGroup = nullptr;
    std::array<QPushButton *, 3> m_labelColour{};
    QComboBox *m_numberingStyle = nullptr;
    QCheckBox *m_zeroPad = nullptr;
    std::array<QRadioButton *, 8> m_panelChoice{};
    std::array<QGroupBox *, 3> m_imageGroup{};
    std::array<QLineEdit *, 3> m_panelImageFile{};
    // Digits page:
    std::array<QPushButton *, 3> m_digitColour{};
    M_Degit *m_preview = nullptr;
    std::array<QCheckBox *, 5> m_infoShown{};
    std::array<QComboBox *, 5> m_infoList{};
    // Stop names page:
    std::array<QPushButton *, 2> m_stopNameColour{};
    QComboBox *m_fontMode = nullptr;
    QCheckBox *m_bold = nullptr;
    // Sound page:
    std::array<QLineEdit *, 11> m_soundFile{};
    std::array<QRadioButton *, 4> m_soundWhen{};
    std::array<QRadioButton *, 2> m_stepTiming{};
    std::array<QRadioButton *, 2> m_preTiming{};
    QComboBox *m_stepColumn = nullptr;
    // Ticket preview page:
    QCheckBox *m_previewOn = nullptr;
    QGroupBox *m_pluginGroup = nullptr;
    QGroupBox *m_dateGroup = nullptr;
    QLineEdit *m_pluginFile = nullptr;
    QListWidget *m_propertyList = nullptr;
    QPlainTextEdit *m_remarksBox = nullptr;
    std::array<QRadioButton *, 3> m_dateChoice{};
    QLabel *m_fixedDate = nullptr;
    TicketPreviewSide *m_previewSide = nullptr;
    // Sign outputs page:
    QComboBox *m_signSelector = nullptr;
    QLineEdit *m_signAddress = nullptr;
    QLabel *m_signAddressCheck = nullptr;
    QComboBox *m_signSource = nullptr;
    QSpinBox *m_signWidth = nullptr, *m_signHeight = nullptr;
    QComboBox *m_signRotation = nullptr;
    QCheckBox *m_signMirror = nullptr, *m_signSerpentine = nullptr;
    QSpinBox *m_signBrightness = nullptr, *m_signFps = nullptr;
    QSpinBox *m_signX = nullptr, *m_signY = nullptr, *m_signLayer = nullptr;
    bool m_signLoading = false;
};
