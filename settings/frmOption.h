#pragma once
// The options dialog. It exists, hidden when not shown, for the whole run and
// edits the options value; the other windows read the value, never its widgets.
// Six pages chosen by the push buttons on the left; "OK" is the only way out.
// The pages are made at the first showing, from the value: start-up does not
// wait for six pages of controls nobody sees yet.
#include "settings/Options.h"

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
class QStackedWidget;
class TicketPreviewSide;

class frmOption : public QDialog {
    Q_OBJECT
public:
    explicit frmOption(QWidget *parent = nullptr);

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
    void Command1_Click();
    void Command11_Click();
    // A path typed into txtSeiriPlgDir instead of chosen with "...": loaded
    // at "OK" as the saved one is at start-up, when it is not the one loaded.
    void loadTypedPlugin();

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
    // ties the controls to the value and runs the rules.
    void buildPage0(QGroupBox *page);
    void buildPage1(QGroupBox *page);
    void buildPage2(QGroupBox *page);
    void buildPage3(QGroupBox *page);
    void buildPage4(QGroupBox *page);
    void buildPage5(QGroupBox *page);

    // Widgets to value after a change by the operator, then the rules.
    void edited();
    void readControls();
    void writeControls();
    struct ControlReader;
    struct ControlWriter;
    template <class Io>
    void bindControls(Io &io, Options &o);
    void applyRules();
    void updatePreview();
    void writePluginLists();

    void Option1_Click(int index);
    void Option5_Click(int index);
    void Command3_Click(int index);
    void Command10_Click(int index);
    void Command6_Click(int index);
    void cmdSelectSound_Click(int index);
    void Command7_Click();
    void Command4_Click();

    static void setButtonColor(QAbstractButton *button, Rgb color);

    Options m_options;
    bool m_loading = false;
    // What the plugin page's two lists show (not part of the options).
    QStringList m_pluginProperties;
    QString m_pluginRemarks;
    QString m_loadedPlugin; // the path SetPlgin last loaded

    QButtonGroup *m_pageSelectors = nullptr;
    QStackedWidget *m_pages = nullptr;
    QButtonGroup *m_soundSelectors = nullptr;
    QStackedWidget *m_soundPages = nullptr;

    // Page 0
    std::array<QLineEdit *, 2> m_text2{};
    // Page 1
    QCheckBox *m_check1 = nullptr;
    QGroupBox *m_labelGroup = nullptr;
    std::array<QPushButton *, 3> m_command5{};
    QComboBox *m_combo2 = nullptr;
    QCheckBox *m_check2 = nullptr;
    std::array<QRadioButton *, 8> m_option3{};
    std::array<QGroupBox *, 3> m_imageGroup{};
    std::array<QLineEdit *, 3> m_txtSelectPanel{};
    // Page 2
    std::array<QPushButton *, 3> m_command8{};
    M_Degit *m_preview = nullptr;
    std::array<QCheckBox *, 5> m_check3{};
    std::array<QComboBox *, 5> m_combo4{};
    // Page 3
    std::array<QPushButton *, 2> m_command9{};
    QComboBox *m_combo3 = nullptr;
    QCheckBox *m_check4 = nullptr;
    // Page 4
    std::array<QLineEdit *, 11> m_txtSelectSound{};
    std::array<QRadioButton *, 4> m_option2{};
    std::array<QRadioButton *, 2> m_option6{};
    std::array<QRadioButton *, 2> m_option7{};
    QComboBox *m_combo1 = nullptr;
    // Page 5
    QCheckBox *m_chkUseSeiriPrev = nullptr;
    QGroupBox *m_pluginGroup = nullptr;
    QGroupBox *m_dateGroup = nullptr;
    QLineEdit *m_txtSeiriPlgDir = nullptr;
    QListWidget *m_list1 = nullptr;
    QPlainTextEdit *m_txtPlginComment = nullptr;
    std::array<QRadioButton *, 3> m_option4{};
    QLabel *m_label10 = nullptr;
    TicketPreviewSide *m_previewSide = nullptr;
};
