#pragma once

#include <QObject>
#include <functional>

class TFormBase;
class TFormBaseCore;
class TFormBaseDialog;

// Sets up every grid of a form (or of any component tree) when the form binds its dataset: the
// columns from the fields, the layout the user left, and the program's comparison of values;
// the form variant stores the layouts again when the form is destroyed, before the form's own
// destroy handler runs. Owned by the component it serves.
class TGridHelper : public QObject
{
    Q_OBJECT

public:
    // Every grid owned by AOwner at any depth (frames included).
    TGridHelper(QObject* AOwner, bool CreateColumns, bool StoreGrid);
    // Every grid of the form except those inside its frames (a frame serves its own); the form's
    // destroy handler is remembered and replaced.
    TGridHelper(TFormBase* AOwner, bool CreateColumns, bool StoreGrid);
    TGridHelper(TFormBaseDialog* AOwner, bool CreateColumns, bool StoreGrid);
    ~TGridHelper() override;

    bool StoreGrid() const { return FStoreGrid; }
    // The layouts of every grid of the owner (as at construction).
    void GravarLayouts();

private:
    void percorrer(bool CreateColumns);
    void ligarForm(TFormBaseCore& form);
    void FormDestroy();

    QObject* FOwner;
    bool FStoreGrid;
    bool FSemFrames = false;
    std::function<void()> FOnDestroyAnterior;
};
