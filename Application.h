#pragma once
// The running system: the three windows made and started in their order.
#include "route/DataIo.h"

#include <memory>

class Form1;
class frmCtl;
class frmOption;

class Application {
public:
    Application();
    ~Application();
    // The fare panel's load step, which starts everything and shows the windows.
    void start();

    Form1 &panel() { return *m_panel; }
    frmOption &options() { return *m_options; }
    frmCtl *console() { return m_console.get(); }

private:
    DataIo m_data; // the stop table and route state
    std::unique_ptr<Form1> m_panel;
    std::unique_ptr<frmOption> m_options;
    std::unique_ptr<frmCtl> m_console;
};
