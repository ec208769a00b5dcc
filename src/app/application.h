#pragma once

#include <QWidget>
#include <memory>

#include "gui/application_title.h"
#include "gui/error_report.h"

// The application object: the title, the main form, the message loop and the
// general error report that every event handler runs under.
namespace Application {

// Makes the program live until Terminate, whatever windows close.
void Initialize();

// Records `form` as the main form and keeps it until DestroyForms.
void SetMainForm(std::unique_ptr<QWidget> form);
QWidget* MainForm();
void DestroyForms();

// Runs the message loop until Terminate.
void Run();
void Terminate();

}  // namespace Application
