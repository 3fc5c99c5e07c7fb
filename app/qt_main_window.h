// The window TMForm drawn with Qt Widgets (Linux): the panels, labels and
// buttons of app/window_layout.h, the dialogs through UserDialogs and the
// embedding in the timetabling program's window through Embedder. It draws and
// reports; what clicks, the first showing and the closing do is decided by the
// form it is connected to (app/MainForm.h).
#pragma once

#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "app/gradient_panel.h"
#include "app/main_form_view.h"
#include "app/qt_embedder.h"
#include "app/qt_user_dialogs.h"

namespace tvb::app {

class QtMainWindow final : public QWidget, public MainFormView {
  Q_OBJECT

 public:
  // `dialogs` and `embedder` must outlive the window. Standalone, the window
  // lies in the middle of the screen.
  QtMainWindow(UserDialogs& dialogs, Embedder& embedder);

  void Connect(TMForm* form) override { form_ = form; }
  void Embed(std::uintptr_t parent) override { embedder_.Embed(*this, parent); }
  std::optional<Path> PickFile(const FileDialogRules& rules) override {
    return dialogs_.PickFile(*this, rules);
  }
  void ShowMessage(const RunMessage& message) override;
  void ShowError(const std::string& text) override;
  void SetBusy(bool busy) override;
  void Close() override { close(); }

 Q_SIGNALS:
  // The window has closed and the form has heard of it: the program ends.
  void Closed();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void SetUpWindow();
  void ReportShown();

  UserDialogs& dialogs_;
  Embedder& embedder_;
  TMForm* form_ = nullptr;
  bool shown_ = false;
  bool closed_ = false;

  // The components, each on its parent: Draw3D1 the bottom strip, Draw3D2 the
  // export side, Draw3D3 the import side.
  GradientPanel Draw3D1;
  GradientPanel Draw3D2;
  QPushButton BExportar;
  QPushButton BClose;
  QLabel Label3;
  GradientPanel Draw3D3;
  QLabel Label4;
  QPushButton BImportar;
  QLabel Label1;
};

}  // namespace tvb::app
