#pragma once

#include <memory>

#include <QPointer>
#include <QString>
#include <QWidget>

class QTabWidget;

// One tab of the main window: the page that hosts one form, docked over the whole page without
// border. The page owns its form (freed with it). When the tab is shown again, the control that
// had the focus in the form gets it back, after the tab is on screen.
class TFormTabSheet : public QWidget
{
    Q_OBJECT

public:
    // A new page on the page control, its tab hidden until a form is docked.
    explicit TFormTabSheet(QTabWidget* PageControl);
    ~TFormTabSheet() override;

    QWidget* Form() const { return FForm; }
    // A null form is a broken contract. The form's focused control is remembered.
    void SetForm(QWidget* Form);
    QWidget* ActiveControl() const { return FActiveControl; }
    QTabWidget* PageControl() const { return FPageControl; }

    // The hosted form's close question: it refuses by ignoring the QCloseEvent sent to it (an
    // editor with changes not saved). True without a form.
    bool CanClose() const;

    // Docks Form in Sheet: the tab's caption is TabName, or the form's title when empty; the tab is
    // shown and made current. Painting is held meanwhile, also when something fails.
    static void EncaixarForm(QWidget* Form, TFormTabSheet* Sheet, const QString& TabName = {});
    // A new page on PageControl with Form docked.
    static TFormTabSheet* Criar(QWidget* Form, QTabWidget* PageControl);
    // The first page whose form has exactly that document id (IDocumentModule) is made current;
    // false when there is none.
    static bool AtivarAbaDoDocumento(QTabWidget* PageControl, const QString& DocumentID);
    // Frees every page, last to first, the page control hidden and not painting meanwhile.
    static void FecharTodasAbas(QTabWidget* PageControl);
    // The pages of the control that host forms, in tab order.
    static QList<TFormTabSheet*> Abas(QTabWidget* PageControl);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void restaurarFoco();

    QPointer<QTabWidget> FPageControl;
    QPointer<QWidget> FForm;
    QPointer<QWidget> FActiveControl;
    // False once the page is being destroyed: its docked form then goes with it, and the form's
    // end must not close the page again.
    std::shared_ptr<bool> FViva = std::make_shared<bool>(true);
};
