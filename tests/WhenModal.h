#pragma once
// Answering a modal dialog from the test that opens it.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

// Runs inspect on the next modal dialog once it is up.
inline void whenModal(std::function<void(QWidget *)> inspect)
{
    QTimer::singleShot(0, [inspect] {
        QWidget *m = QApplication::activeModalWidget();
        if (!m) {
            whenModal(inspect);
            return;
        }
        inspect(m);
    });
}
