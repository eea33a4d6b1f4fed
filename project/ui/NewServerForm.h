// TNewServerForm: the product dialog "New entry", shared by new product and
// edit product. Each use sets every field first (SetForm), so nothing of an
// earlier use carries over; the properties list is edited in the properties
// dialog and taken into the result only when this dialog closes with OK.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <string>

#include "platform/Prompter.h"
#include "project/CatalogCommands.h"

class QFileDialog;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace marlevo::ui {

class TFloatSpinEdit;
class TPropertiesForm;
class TViewPicForm;

class TNewServerForm : public QDialog {
  Q_OBJECT
 public:
  // `viewer` shows the pictures of the "View..." buttons; messages go to `prompter`.
  TNewServerForm(TPropertiesForm& properties, TViewPicForm& viewer, Prompter& prompter, QWidget* parent = nullptr);

  // Fills every control and the properties list from `form`.
  void SetForm(const ProductForm& form);
  // The controls and the properties list's rows.
  ProductForm Form() const;
  // The filter of the preview path's browse dialog ("description|patterns|...").
  void SetPreviewFilter(const std::string& pipeFilter) { previewFilter_ = pipeFilter; }
  // The project's folder (UTF-8, with a trailing '/'): relative picture paths
  // start there, the browse dialogs open there, and a picture chosen below it
  // is stored relative to it.
  void SetPictureFolder(const std::string& folder) { pictureFolder_ = folder; }
  // The file a path field names, as View... and the shop build read it.
  std::string PictureFile(const QLineEdit* path) const;
  // Runs a browse dialog the form has set up; the chosen file, "" when
  // cancelled. The default shows it; tests put their own in its place.
  std::function<QString(QFileDialog&)> RunBrowseDialog;
  // Shows the dialog modally; true when it was closed with OK.
  bool Run();

  // "View..." beside the preview path and beside the detail path.
  void BitBtn1Click();
  void BitBtn2Click();
  // "Edit the properties >>>".
  void PropertiesBtnClick();

  QLineEdit* Edit1;
  QLineEdit* Edit2;
  QPlainTextEdit* Memo2;
  QPlainTextEdit* Memo1;
  QLineEdit* FilenameEdit2;
  QLineEdit* FilenameEdit1;
  QToolButton* FilenameEdit2Browse;
  QToolButton* FilenameEdit1Browse;
  QPushButton* BitBtn1;
  QPushButton* BitBtn2;
  TFloatSpinEdit* PriceED;
  TFloatSpinEdit* VATED;
  QPushButton* PropertiesBtn;
  QPushButton* OkBtn;
  QPushButton* CancelBtn;

 protected:
  void done(int result) override;
  void showEvent(QShowEvent* event) override;

 private:
  void NameChanged();
  void ViewGraphic(const QLineEdit* path);
  void Browse(QLineEdit* path, const std::string& pipeFilter);

  TPropertiesForm& properties_;
  TViewPicForm& viewer_;
  Prompter& prompter_;
  std::string previewFilter_;
  std::string pictureFolder_;
};

}  // namespace marlevo::ui
