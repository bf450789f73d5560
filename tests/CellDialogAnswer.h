#pragma once
// The cell settings dialog answered through the dialogs double: `answer`
// gets the dialog (built and filled, not shown) and returns QDialog::Accepted
// or Rejected, in place of the user.
#include "DialogsDouble.h"
#include "display/Call_dlg100.h"

#include <functional>

inline void answerCellDialog(DialogsDouble &dialogs, std::function<int(CellSettingsDialog &)> answer)
{
    dialogs.modalAnswer = [answer = std::move(answer)](QDialog &dialog) {
        auto *cell = qobject_cast<CellSettingsDialog *>(&dialog);
        return cell ? answer(*cell) : int(QDialog::Rejected);
    };
}
