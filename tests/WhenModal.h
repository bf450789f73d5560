#pragma once
// Answering a modal dialog from the test that opens it.
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QtGlobal>
#include <QTimer>
#include <QWidget>

#include <functional>

// Ends a modal dialog that is still up, whatever its own way out is (the
// options dialog refuses Escape and close; done() ends any dialog's exec()).
inline void closeModal(QWidget *m)
{
    if (!m || !m->isVisible())
        return;
    if (auto *d = qobject_cast<QDialog *>(m))
        d->done(QDialog::Rejected);
    else
        m->hide();
}

// Runs inspect on the next modal dialog once it is up. A failed check returns
// from inspect before it answers the dialog, and a dialog left up would hold
// the test until its time-out: whatever way inspect ends, the dialog is
// closed, so the failure shows at once.
inline void whenModal(std::function<void(QWidget *)> inspect)
{
    QTimer::singleShot(0, [inspect] {
        QWidget *m = QApplication::activeModalWidget();
        if (!m) {
            whenModal(inspect);
            return;
        }
        struct CloseAfter {
            QPointer<QWidget> m;
            ~CloseAfter()
            {
                if (m && m->isVisible() && !QTest::currentTestFailed())
                    qWarning("whenModal: the test left the modal dialog up; closing it");
                closeModal(m);
            }
        } guard{m};
        inspect(m);
    });
}
