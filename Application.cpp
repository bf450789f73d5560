#include "Application.h"

#include "panel/Form1.h"
#include "console/frmCtl.h"
#include "settings/frmOption.h"

Application::Application()
    : m_panel(std::make_unique<Form1>()), m_options(std::make_unique<frmOption>())
{
}

Application::~Application() = default;

void Application::start()
{
    PanelStartup startup;
    startup.options = m_options.get();
    startup.console = [this]() -> QWidget * {
        if (!m_console)
            m_console = std::make_unique<frmCtl>(*m_panel, *m_options, m_data);
        return m_console.get();
    };
    // The settings file comes with its own module; until then every start is a first start.
    startup.loadIni = [] {};
    m_panel->Form_Load(startup);
}
