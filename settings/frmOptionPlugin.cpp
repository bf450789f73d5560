// The ticket plugin on the options dialog's ticket preview page.
#include "settings/frmOption.h"

#include "platform/MessageBox.h"
#include "reslib/Choosers.h"
#include "reslib/TicketHost.h"
#include "settings/OptionRules.h"
#include "settings/PluginProperties.h"
#include "settings/TicketPreviewSide.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

int32_t frmOption::SetPlgin(const QString &path)
{
    if (path.isEmpty())
        return 0;
    const auto plugin = loadTicketPlugin(path);
    if (!plugin)
        return 0; // the page keeps what it showed
    const PluginInfo info = pluginInfoOf(*plugin);
    m_loadedPlugin = path;
    m_pluginRemarks = plugin->remarks.join(u'\n');
    m_pluginProperties = pluginPropertyLines(info);
    writePluginLists();
    if (m_previewSide) {
        m_previewSide->setPreviewSize(info.width, info.height);
        if (info.corpCount >= 1)
            m_previewSide->loadCompanies(path);
    }
    return 2;
}

void frmOption::writePluginLists()
{
    if (!pagesBuilt())
        return;
    m_propertyList->clear();
    m_propertyList->addItems(m_pluginProperties);
    m_remarksBox->setPlainText(m_pluginRemarks);
}

void frmOption::choosePlugin()
{
    const QString path = Kavra3FileDlg(m_services.dialogs, this, 0, pluginFilter(), QString(), QStringLiteral("プラグインの選択"));
    if (path.isEmpty())
        return;
    if (m_previewSide)
        m_previewSide->clearCompanies();
    if (SetPlgin(path) != 0)
        m_pluginFile->setText(path);
    else
        m_services.boxes.critical(this, QStringLiteral("プラグインロードエラー"),
                                QStringLiteral("指定したファイルはプラグインでないか、内容が不正です"));
}

void frmOption::clearPlugin()
{
    // The company list and the picture's size stay as they are.
    m_pluginFile->clear();
    m_loadedPlugin.clear();
    m_pluginProperties.clear();
    m_pluginRemarks.clear();
    writePluginLists();
}

void frmOption::loadTypedPlugin()
{
    const QString &path = m_options.seiriken.pluginFile;
    if (path == m_loadedPlugin)
        return;
    if (m_previewSide)
        m_previewSide->clearCompanies();
    if (SetPlgin(path) != 0)
        return;
    // Not a plugin (or no path): silent, as at start-up, and the page no
    // longer describes the plugin that was there before.
    m_loadedPlugin.clear();
    m_pluginProperties.clear();
    m_pluginRemarks.clear();
    writePluginLists();
}
