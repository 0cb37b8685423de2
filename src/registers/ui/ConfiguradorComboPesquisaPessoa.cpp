/*
 * Runs the combo over one lookup dataset, driven by events. Keys and focus changes arrive in
 * eventFilter: keys restart the timer, gaining the focus makes the combo editable, and losing it
 * goes back to a fixed list. The timer ends in Pesquisar, which refills the dataset and has
 * recarregarLista rebuild the combo from it. A picked row comes back through valorAlterado, which
 * copies it into FDados and calls the owner. FCarregando is raised around reloads and value
 * changes that the owner must not hear about.
 */
#include "registers/ui/ConfiguradorComboPesquisaPessoa.h"

#include "data/QueryDataSet.h"
#include "forms/ui/LookupComboBox.h"
#include "registers/PessoaLookupDataClient.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Position of CODIGO in the ListFieldNames set by the constructor (NOME is 0), so the two must
// change together.
constexpr int ColunaCodigo = 1;

// A key that yields no text, such as an arrow, has size 0 and does not count as typing.
bool letraOuDigito(const QString& texto)
{
    if (texto.size() != 1)
        return false;
    const char16_t c = texto.at(0).unicode();
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// toInt clears ok for empty text, stray characters and values beyond int, so "12" passes and "12a"
// does not.
bool numeroInteiro(const QString& texto)
{
    bool ok = false;
    texto.toInt(&ok);
    return ok;
}

} // namespace

TConfiguradorComboPesquisaPessoa::TConfiguradorComboPesquisaPessoa(TLookupComboBox* Combo)
    : QObject(Combo), FCombo(Combo), FTimer(new QTimer(this))
{
    Q_ASSERT(Combo);
    FPessoas = TCustomDM::Criar<TDmPessoaLookupClient>(this);
    // Opened with no rows, so that the combo has a list source before the first search.
    FPessoas->cds->OpenEmpty();
    TLookupComboBoxProperties& p = Combo->Properties();
    p.ListSource = FPessoas->cds;
    p.KeyFieldName = u"PESSOA_ID"_s;
    p.ListFieldNames = u"NOME;CODIGO;RAZAO_SOCIAL"_s.split(u';');
    p.CaseInsensitiveSearch = true;
    p.DropDownAutoSize = true;
    p.GridLines = false;
    p.EditableList = false;
    p.SortColumn = -1;
    Combo->Recarregar();
    SetDisplayEmpty(FDisplayEmpty);
    FTimer->setSingleShot(true);
    FTimer->setInterval(IntervaloPesquisa);
    connect(FTimer, &QTimer::timeout, this, &TConfiguradorComboPesquisaPessoa::Pesquisar);
    connect(Combo, &TLookupComboBox::valueChanged, this, &TConfiguradorComboPesquisaPessoa::valorAlterado);
    Combo->installEventFilter(this);
    // Typing goes on while the drop-down is open.
    Combo->view()->installEventFilter(this);
}

TConfiguradorComboPesquisaPessoa::~TConfiguradorComboPesquisaPessoa() = default;

// A null value turns into empty text, which the other methods read as no selection.
QString TConfiguradorComboPesquisaPessoa::PessoaID() const
{
    return FCombo ? FCombo->Value().toString().trimmed() : QString();
}

void TConfiguradorComboPesquisaPessoa::SetPessoaID(const QString& ID)
{
    TQueryDataSet* ds = FPessoas->cds;
    // A person already in the dataset is selected without going to the server.
    if (!ID.isEmpty() && ds->Active() && ds->LocateRecordByPk(ID)) {
        FCombo->setValue(FPessoas->PESSOA_ID->AsString());
        return;
    }
    // Cleared first, so that the selection event tells the owner.
    FCombo->setValue(QVariant());
    // Emptied here too, because valorAlterado only runs if the combo signals a change of value.
    FDados = {};
    if (ID.isEmpty())
        return;
    if (!ds->TryGetRecordByPK(ID)) {
        ds->Close();
        recarregarLista(QString());
        return;
    }
    // The fetched row must be in the combo before its value is set. FCarregando is down again by
    // then, so the change reaches valorAlterado, which fills FDados and tells the owner.
    recarregarLista(QString());
    FCombo->setValue(FPessoas->PESSOA_ID->AsString());
}

void TConfiguradorComboPesquisaPessoa::SetDados(const TDadosPessoa& Dados)
{
    FDados = Dados;
    // Without an id in Dados, the row of the current selection is the one rewritten. FDados keeps
    // the data even when no row is found.
    const QString id = Dados.PessoaID.isEmpty() ? PessoaID() : Dados.PessoaID;
    TQueryDataSet* ds = FPessoas->cds;
    if (id.isEmpty() || !ds->Active() || !ds->LocateRecordByPk(id))
        return;
    ds->Edit();
    FPessoas->NOME->setAsString(Dados.Nome);
    FPessoas->RAZAO_SOCIAL->setAsString(Dados.RazaoSocial);
    FPessoas->EMAIL->setAsString(Dados.Email);
    // A code of 0 counts as unknown and leaves the row's code as it was.
    if (Dados.Codigo != 0)
        FPessoas->CODIGO->setAsInteger(Dados.Codigo);
    ds->Post();
    recarregarLista(QString());
}

void TConfiguradorComboPesquisaPessoa::SetDisplayEmpty(const QString& Texto)
{
    FDisplayEmpty = Texto;
    // Other kinds of combo only have the text remembered in FDisplayEmpty.
    if (auto* combo = qobject_cast<TDisplayEmptyLookupComboBox*>(FCombo.data()))
        combo->setDisplayEmptyValue(Texto);
}

void TConfiguradorComboPesquisaPessoa::SetPessoasPadrao(const QStringList& IDs)
{
    FPessoasPadrao = IDs;
    // With a person selected the defaults are not loaded now; they wait for a later Pesquisar
    // without text, or for sair with nobody chosen.
    if (!IDs.isEmpty() && PessoaID().isEmpty())
        CarregarPessoasPadrao();
}

void TConfiguradorComboPesquisaPessoa::OcultarPessoa(const QString& ID)
{
    if (!ID.isEmpty() && !FOcultos.contains(ID))
        FOcultos << ID;
    aplicarOcultos();
    recarregarLista(textoDigitado());
}

// Rebuilds the filters from the whole of FOcultos, so repeated calls do not pile up conditions. A
// closed dataset is skipped, which is why the searches call this again once they have run.
void TConfiguradorComboPesquisaPessoa::aplicarOcultos()
{
    TQueryDataSet* ds = FPessoas->cds;
    if (FOcultos.isEmpty() || !ds->Active())
        return;
    ds->ClearFilters();
    for (const QString& id : FOcultos)
        ds->AddFilter(FPessoas->PESSOA_ID, fcNotEqual, id);
    ds->setFiltered(true);
}

void TConfiguradorComboPesquisaPessoa::AdicionarPessoaAoLookup(const QString& ID, const TDadosPessoa& Dados)
{
    if (ID.isEmpty())
        return;
    TQueryDataSet* ds = FPessoas->cds;
    // Pesquisar can leave the dataset closed, and the lookup and Append below need it open.
    if (!ds->Active())
        ds->OpenEmpty();
    if (ds->LocateRecordByPk(ID))
        return;
    adicionarLinha(ID, Dados, QString());
    recarregarLista(QString());
}

// Empty optional texts and a zero code are not written, so those fields stay as Append left them.
// The combo is not reloaded here: the callers do that once their rows are in.
void TConfiguradorComboPesquisaPessoa::adicionarLinha(const QString& ID, const TDadosPessoa& Dados, const QString& Tipo)
{
    TQueryDataSet* ds = FPessoas->cds;
    ds->Append();
    FPessoas->PESSOA_ID->setAsString(ID);
    FPessoas->NOME->setAsString(Dados.Nome);
    if (!Dados.RazaoSocial.isEmpty())
        FPessoas->RAZAO_SOCIAL->setAsString(Dados.RazaoSocial);
    if (!Dados.Email.isEmpty())
        FPessoas->EMAIL->setAsString(Dados.Email);
    if (Dados.Codigo != 0)
        FPessoas->CODIGO->setAsInteger(Dados.Codigo);
    if (!Tipo.isEmpty())
        FPessoas->TIPO->setAsString(Tipo);
    ds->Post();
}

bool TConfiguradorComboPesquisaPessoa::pessoasPadraoAplicam(const QString& texto) const
{
    return texto.isEmpty() && !FPessoasPadrao.isEmpty();
}

// Empty while the combo is not editable, because its text is then that of a row and not something
// typed.
QString TConfiguradorComboPesquisaPessoa::textoDigitado() const
{
    if (!FCombo || !FCombo->isEditable())
        return {};
    return FCombo->currentText();
}

void TConfiguradorComboPesquisaPessoa::Pesquisar()
{
    // Also reached by direct calls, where a pending timer would run the same search a second time.
    FTimer->stop();
    const QString texto = textoDigitado().trimmed();
    FPessoas->cds->Close();
    if (pessoasPadraoAplicam(texto)) {
        CarregarPessoasPadrao();
    } else {
        TLookupComboBoxProperties& p = FCombo->Properties();
        // Undoes the fixed-person order that CarregarPessoasPadrao may have left behind.
        p.SortColumn = -1;
        p.Comparar = nullptr;
        // "mar" passes by length and "12" as a number, while "ma" is neither: the dataset then
        // stays closed and the combo is reloaded without a search.
        if ((texto.size() >= 3 || numeroInteiro(texto)) && temFoco()) {
            // Kept for OnNovaPessoa, because picking a registration row replaces the typed text in
            // the combo.
            FTextoPesquisa = texto;
            FPessoas->Pesquisar(texto, FTipoPessoa);
            aplicarOcultos();
            AdicionarLinhasCadastro(texto);
            SetDisplayEmpty(FDisplayEmpty);
        }
        recarregarLista(texto);
    }
    // Read before hidePopup, since closing the popup can move the focus and change the answer.
    const bool foco = temFoco();
    FCombo->hidePopup();
    if (FCombo->count() > 0 && foco) {
        FCombo->showPopup();
        restaurarTexto(texto);
    }
}

void TConfiguradorComboPesquisaPessoa::AdicionarLinhasCadastro(const QString& texto)
{
    TQueryDataSet* ds = FPessoas->cds;
    // Without OnNovaPessoa nobody could act on a registration row, so none is offered. A closed
    // dataset counts as empty.
    if (!OnNovaPessoa || (ds->Active() && !ds->IsEmpty()))
        return;
    ds->Close();
    ds->OpenEmpty();
    // For "mar" and tpTodos the list gets "Cadastrar pessoa física: mar" and "Cadastrar pessoa
    // jurídica: mar", keyed by the two fixed ids that valorAlterado looks for.
    TDadosPessoa linha;
    if (FTipoPessoa == tpFisica || FTipoPessoa == tpTodos) {
        linha.Nome = u"Cadastrar pessoa física: %1"_s.arg(texto);
        adicionarLinha(QString::fromLatin1(IDCadastrarPessoaFisica), linha, u"F"_s);
    }
    if (FTipoPessoa == tpJuridica || FTipoPessoa == tpTodos) {
        linha.Nome = u"Cadastrar pessoa jurídica: %1"_s.arg(texto);
        adicionarLinha(QString::fromLatin1(IDCadastrarPessoaJuridica), linha, u"J"_s);
    }
}

void TConfiguradorComboPesquisaPessoa::CarregarPessoasPadrao()
{
    if (FPessoasPadrao.isEmpty())
        return;
    TLookupComboBoxProperties& p = FCombo->Properties();
    p.SortColumn = ColunaCodigo;
    p.SortAscending = true;
    // The sort is set on the code column, but only the keys are compared, so the codes themselves
    // do not order the rows.
    p.Comparar = [this](const QVariant& a, const QString&, const QVariant& b, const QString&) { return CompararCodigo(a, b); };
    FPessoas->Pesquisar(FPessoasPadrao, FTipoPessoa);
    aplicarOcultos();
    SetDisplayEmpty(FDisplayEmpty);
    // Reset first, so that a fixed person missing from the list gives 0 and not the code of an
    // earlier load.
    FCodigoPessoaFixa = 0;
    if (!FPessoaFixaID.isEmpty() && FPessoas->cds->LocateRecordByPk(FPessoaFixaID))
        FCodigoPessoaFixa = FPessoas->CODIGO->AsInteger();
    recarregarLista(QString());
}

// With X as the fixed id, (X, B) gives -1, (B, X) gives 1 and (B, C) gives 0. Without a fixed id
// each pair gives 0.
int TConfiguradorComboPesquisaPessoa::CompararCodigo(const QVariant& ChaveA, const QVariant& ChaveB) const
{
    const bool a = !FPessoaFixaID.isEmpty() && ChaveA.toString().compare(FPessoaFixaID, Qt::CaseInsensitive) == 0;
    const bool b = !FPessoaFixaID.isEmpty() && ChaveB.toString().compare(FPessoaFixaID, Qt::CaseInsensitive) == 0;
    return a == b ? 0 : (a ? -1 : 1);
}

bool TConfiguradorComboPesquisaPessoa::PesquisaAgendada() const { return FTimer->isActive(); }

// Rebuilding the combo can change its value, and the raised flag keeps valorAlterado from taking
// that for a choice of the user.
void TConfiguradorComboPesquisaPessoa::recarregarLista(const QString& texto)
{
    FCarregando = true;
    try {
        FCombo->Recarregar();
    } catch (...) {
        // Lowered before the exception goes on, or valorAlterado would ignore later picks.
        FCarregando = false;
        throw;
    }
    // The typed text stays while the user has not picked a row.
    restaurarTexto(texto);
    FCarregando = false;
}

void TConfiguradorComboPesquisaPessoa::restaurarTexto(const QString& texto)
{
    // A combo with a value shows its row's text, which must not be overwritten by the search text.
    if (!FCombo->isEditable() || !FCombo->Value().isNull() || texto.isEmpty())
        return;
    FCombo->setEditText(texto);
    // Typing goes on at the end of the text.
    FCombo->lineEdit()->end(false);
}

void TConfiguradorComboPesquisaPessoa::valorAlterado()
{
    if (FCarregando)
        return;
    const QString id = PessoaID();
    if (!id.isEmpty()) {
        // Tested before the dataset is searched, because the registration rows are in it too and
        // would pass for persons. FDados is not touched, so it keeps its data until a later
        // selection.
        if (id.compare(QLatin1String(IDCadastrarPessoaFisica), Qt::CaseInsensitive) == 0 ||
            id.compare(QLatin1String(IDCadastrarPessoaJuridica), Qt::CaseInsensitive) == 0) {
            const TTipoPessoa tipo =
                id.compare(QLatin1String(IDCadastrarPessoaFisica), Qt::CaseInsensitive) == 0 ? tpFisica : tpJuridica;
            if (OnNovaPessoa)
                OnNovaPessoa(FTextoPesquisa, tipo);
            return;
        }
        if (FPessoas->cds->Active() && FPessoas->cds->LocateRecordByPk(id)) {
            // Filled before the callback, so that the owner can already read Dados() inside it.
            FDados = {};
            FDados.PessoaID = id;
            FDados.Codigo = FPessoas->CODIGO->AsInteger();
            FDados.Nome = FPessoas->NOME->AsString();
            FDados.RazaoSocial = FPessoas->RAZAO_SOCIAL->AsString();
            FDados.Email = FPessoas->EMAIL->AsString();
            if (OnPessoaSelecionada)
                OnPessoaSelecionada();
            return;
        }
    }
    // Reached with no id, or with one the dataset lacks. The value is cleared under the flag, so
    // this method does not run again from within and the owner is told once.
    FCarregando = true;
    FCombo->setValue(QVariant());
    FCarregando = false;
    FDados = {};
    if (OnPessoaSelecionada)
        OnPessoaSelecionada();
}

bool TConfiguradorComboPesquisaPessoa::temFoco() const
{
    return FCombo->hasFocus() || focoNaLista();
}

bool TConfiguradorComboPesquisaPessoa::focoNaLista() const
{
    const QWidget* foco = QApplication::focusWidget();
    if (!foco)
        return false;
    const QWidget* popup = QApplication::activePopupWidget();
    // isAncestorOf does not count the widget itself, hence the separate test for a popup that
    // holds the focus directly.
    return (popup && (popup == foco || popup->isAncestorOf(foco))) || FCombo->isAncestorOf(foco) ||
           (FCombo->view() && FCombo->view()->isAncestorOf(foco));
}

void TConfiguradorComboPesquisaPessoa::reiniciarTimer()
{
    // Starting a running timer begins its interval anew: keys at 0, 300 and 600 ms give one
    // search, at 1350 ms.
    FTimer->start();
}

void TConfiguradorComboPesquisaPessoa::entrar()
{
    TLookupComboBoxProperties& p = FCombo->Properties();
    // EditableList tells whether the switch was already made, so a repeated focus event does not
    // redo it.
    if (!p.EditableList) {
        p.EditableList = true;
        // Switching the edit mode can disturb the value, so it is saved and written back under the
        // flag, and the owner sees no new choice.
        const QVariant valor = FCombo->Value();
        FCarregando = true;
        FCombo->setEditable(true);
        FCombo->setValue(valor);
        FCarregando = false;
        // setEditable(true) creates a new line edit and setEditable(false) deletes it, so the
        // filter is installed at each switch.
        if (QLineEdit* edit = FCombo->lineEdit())
            edit->installEventFilter(this);
    }
    // Deferred to the event loop, because a mouse click that brings the focus places the cursor
    // afterwards and would undo the selection.
    if (QLineEdit* edit = FCombo->lineEdit())
        QTimer::singleShot(0, edit, &QLineEdit::selectAll);
}

void TConfiguradorComboPesquisaPessoa::sair()
{
    // A pending search must not run once the focus is gone: Pesquisar would close the dataset that
    // holds the chosen person.
    FTimer->stop();
    TLookupComboBoxProperties& p = FCombo->Properties();
    // Nothing picked after typing: the person chosen before comes back.
    if (PessoaID().isEmpty() && !FDados.PessoaID.isEmpty()) {
        const TDadosPessoa dados = FDados;
        // A search may have replaced the rows, so the person's row is rebuilt from the stored
        // data, without asking the server.
        if (!FPessoas->cds->Active() || !FPessoas->cds->LocateRecordByPk(dados.PessoaID)) {
            FPessoas->cds->Close();
            FPessoas->cds->OpenEmpty();
            adicionarLinha(dados.PessoaID, dados, QString());
            recarregarLista(QString());
        }
        FCarregando = true;
        FCombo->setValue(dados.PessoaID);
        FCarregando = false;
    }
    if (p.EditableList) {
        p.EditableList = false;
        const QVariant valor = FCombo->Value();
        FCarregando = true;
        FCombo->setEditable(false);
        FCombo->setValue(valor);
        FCarregando = false;
    }
    // With nobody chosen, the default persons replace the rows of the abandoned search; without
    // defaults the call does nothing.
    if (PessoaID().isEmpty())
        CarregarPessoasPadrao();
}

bool TConfiguradorComboPesquisaPessoa::eventFilter(QObject* watched, QEvent* event)
{
    if (!FCombo)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* tecla = static_cast<QKeyEvent*>(event);
        // Ctrl and Alt combinations are commands and not typing, so they start no search.
        if (letraOuDigito(tecla->text()) && !(tecla->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            reiniciarTimer();
        } else if (tecla->key() == Qt::Key_Backspace || tecla->key() == Qt::Key_Delete) {
            QLineEdit* edit = FCombo->lineEdit();
            reiniciarTimer();
            // The selection is deleted here and the key consumed, so that it does not go on to
            // erase another character.
            if (edit && edit->hasSelectedText()) {
                edit->del();
                return true;
            }
        } else if (tecla->key() == Qt::Key_Escape) {
            reiniciarTimer();
        }
        break;
    }
    case QEvent::FocusIn:
        if (watched == FCombo)
            entrar();
        break;
    case QEvent::FocusOut:
        // The drop-down and the completer take the focus for a moment: decided once the focus settled.
        if (watched == FCombo || watched == FCombo->lineEdit())
            QTimer::singleShot(0, this, [this] {
                if (FCombo && !temFoco())
                    sair();
            });
        break;
    default:
        break;
    }
    // The event goes on to its widget. A key seen by more than one watched widget merely restarts
    // the timer again.
    return false;
}
