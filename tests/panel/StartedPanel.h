#pragma once
// The panel after its start-up, with a plain window standing in for the console.
#include "TestServices.h"
#include "panel/Form1.h"
#include "model/ProgramOptions.h"
#include "settings/frmOption.h"
#include "platform/WindowShape.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

struct StartedPanel {
    TestServices services;
    ProgramOptions values{Options::defaults(services.clock.today())};
    frmOption options{services.services};
    QWidget console;
    Form1 panel{services.services};
    StartedPanel()
    {
        console.setFixedSize(353, 173);
        panel.loadPanel(values);
        // As the program connects the console to the panel's news.
        QObject::connect(&panel, &Form1::cellDialogOpen, &console, [this](bool open) { console.setEnabled(!open); });
        QObject::connect(&panel, &Form1::coversScreen, &console, [this] { raiseWindow(console); });
        panel.placeAtStart(console);
        panel.showAtStart();
    }
};

inline void sendMouse(QWidget *w, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons,
                      QPoint local, QPoint global)
{
    QMouseEvent e(type, QPointF(local), QPointF(global), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
