/*
 * Keeps the main dialog on the stack for one modal run.
 */
#include "ui/dialog/CalcApp.h"

#include "ui/dialog/MainDlg.h"

namespace tarvek {

bool CCalcApp::InitInstance() {
  CMainDlg dialog;
  dialog.DoModal();
  return false;
}

}  // namespace tarvek
