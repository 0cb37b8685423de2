/*
 * Edits one segment record. Five columns go through data bindings, while SAIDA and CHEGADA, each a
 * single date-time, are split over a date editor and a time editor and moved by hand: lerDatas
 * fills the editors on show and gravar joins them again on a change. FLendo separates that filling
 * from the user's typing. A data set has to be assigned before the date or time editors change,
 * because campo() dereferences it.
 */
#include "sales/ui/FormTrechoMan.h"
#include "forms/ui/HoraEdit.h"

#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "forms/OpcoesConfigurador.h"
#include "forms/ui/ConfiguradorLookupComboBox.h"
#include "forms/ui/DataBinding.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/Pergunta.h"
#include "platform/DataSetTypes.h"
#include "platform/Field.h"
#include "sales/DmAeroporto.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTabBar>
#include <QTabWidget>
#include <QTimeEdit>

using namespace Qt::StringLiterals;

namespace {

// Codes are typed in capitals whatever the keyboard says.
class TValidadorMaiusculas : public QValidator
{
public:
    using QValidator::QValidator;
    // QLineEdit takes back the text a validator changes, so "ab" typed becomes "AB". Every input
    // is Acceptable, which leaves the length to setMaxLength.
    State validate(QString& input, int&) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

QWidget* trechoLinha(QWidget* pai, QWidget* data, QWidget* hora)
{
    auto* linha = new QWidget(pai);
    auto* layout = new QHBoxLayout(linha);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(data);
    layout->addWidget(hora);
    layout->addStretch(1);
    return linha;
}

} // namespace

TFormTrechoMan::TFormTrechoMan(QWidget* parent) : TFormBaseEditDx(parent)
{
    setObjectName(u"FormTrechoMan"_s);
    setWindowTitle(u"Trecho"_s);
    SetMostrarExcluirRestaurar(false);
    cxPageControl()->tabBar()->hide();
    QWidget* area = dxLayoutControlDetalhes();
    const auto texto = [area](const char* nome, int tamanho, bool maiusculas) {
        auto* e = new QLineEdit(area);
        e->setObjectName(QString::fromLatin1(nome));
        e->setMaxLength(tamanho);
        // A few characters: no wider than they need.
        e->setMaximumWidth(e->fontMetrics().horizontalAdvance(u'W') * (tamanho + 3));
        if (maiusculas)
            e->setValidator(new TValidadorMaiusculas(e));
        return e;
    };
    EditCiaAerea = texto("EditCiaAerea", 3, true);
    EditVoo = texto("EditVoo", 4, false);
    // Zero to four digits: an empty flight stays acceptable, while a letter or a fifth digit is
    // refused as it is typed.
    EditVoo->setValidator(new QRegularExpressionValidator(QRegularExpression(u"\\d{0,4}"_s), EditVoo));
    EditClasse = texto("EditClasse", 2, true);
    const auto aeroporto = [area](const char* nome) {
        auto* c = new TLookupComboBox(area);
        c->setObjectName(QString::fromLatin1(nome));
        c->setMinimumWidth(320);
        return c;
    };
    const auto data = [area](const char* nome) {
        auto* d = new TDateEditNulo(area);
        d->setObjectName(QString::fromLatin1(nome));
        return d;
    };
    const auto hora = [area](const char* nome) {
        auto* h = new THoraEdit(area);
        h->setObjectName(QString::fromLatin1(nome));
        h->setDisplayFormat(u"HH:mm"_s);
        return h;
    };
    ComboOrigem = aeroporto("ComboOrigem");
    EditDataSaida = data("EditDataSaida");
    EditHorarioSaida = hora("EditHorarioSaida");
    ComboDestino = aeroporto("ComboDestino");
    EditDataChegada = data("EditDataChegada");
    EditHorarioChegada = hora("EditHorarioChegada");

    QFormLayout* l = LayoutDetalhes();
    l->addRow(u"Cia &Aérea:"_s, EditCiaAerea);
    l->addRow(u"&Voo:"_s, EditVoo);
    l->addRow(u"C&lasse:"_s, EditClasse);
    l->addRow(u"&Origem:"_s, ComboOrigem);
    l->addRow(u"&Saída:"_s, trechoLinha(area, EditDataSaida, EditHorarioSaida));
    l->addRow(u"&Destino:"_s, ComboDestino);
    l->addRow(u"&Chegada:"_s, trechoLinha(area, EditDataChegada, EditHorarioChegada));
    setTabOrder(EditCiaAerea, EditVoo);
    setTabOrder(EditVoo, EditClasse);
    setTabOrder(EditClasse, ComboOrigem);
    setTabOrder(ComboOrigem, EditDataSaida);
    setTabOrder(EditDataSaida, EditHorarioSaida);
    setTabOrder(EditHorarioSaida, ComboDestino);
    setTabOrder(ComboDestino, EditDataChegada);
    setTabOrder(EditDataChegada, EditHorarioChegada);

    // The departure date has a handler of its own because it can pull the arrival along; the
    // departure time only rewrites SAIDA.
    connect(EditDataSaida, &TDateEditNulo::dataAlterada, this, [this] { saidaAlterada(); });
    connect(EditHorarioSaida, &QTimeEdit::timeChanged, this, [this] { gravar(*campo("SAIDA"), *EditDataSaida, *EditHorarioSaida); });
    const auto chegada = [this] { gravar(*campo("CHEGADA"), *EditDataChegada, *EditHorarioChegada); };
    connect(EditDataChegada, &TDateEditNulo::dataAlterada, this, chegada);
    connect(EditHorarioChegada, &QTimeEdit::timeChanged, this, chegada);
    resize(480, 300);
}

TField* TFormTrechoMan::campo(const char* Nome) const { return &DataSet()->FieldByName(QString::fromLatin1(Nome)); }

void TFormTrechoMan::SetDataSet(TQueryDataSet* ADataSet)
{
    TFormBaseEditDx::SetDataSet(ADataSet);
    // A binding on EditCiaAerea stands for all five, so a second call does not bind the editors
    // twice.
    if (TDataBinding::De(EditCiaAerea))
        return;
    new TDataBinding(EditCiaAerea, DataSource(), u"CODIGO_CIA_AEREA"_s);
    new TDataBinding(EditVoo, DataSource(), u"VOO_NUMERO"_s);
    new TDataBinding(EditClasse, DataSource(), u"CLASSE"_s);
    new TDataBinding(ComboOrigem, DataSource(), u"ORIGEM"_s);
    new TDataBinding(ComboDestino, DataSource(), u"DESTINO"_s);
}

void TFormTrechoMan::showEvent(QShowEvent* event)
{
    configurarAeroportos();
    lerDatas();
    TFormBaseEditDx::showEvent(event);
}

// A clone of the airports lookup of this window lists code, name and place.
void TFormTrechoMan::configurarAeroportos()
{
    if (FAeroportos)
        return;
    // The shared lookup is opened, if it is not yet, before the clone is taken from it.
    TDmAeroporto* compartilhado = GetLookup().Obter<TDmAeroporto>();
    if (!compartilhado->cdsAeroporto->Active())
        compartilhado->OpenLookups();
    FAeroportos = GetLookup().Clonar<TDmAeroporto>(ComboOrigem);
    FAeroportos->cdsAeroporto->CamposLookup() = {FAeroportos->CODIGO_IATA, FAeroportos->NOME, FAeroportos->LOCALIZACAO};
    // The bindings were made in SetDataSet, when the combos had no list yet; reading again lets
    // the stored code find its row.
    for (TLookupComboBox* combo : {ComboOrigem, ComboDestino}) {
        TConfiguradorLookupComboBox::Executar(combo, FAeroportos->cdsAeroporto, ocComboListaFixa);
        if (TDataBinding* vinculo = TDataBinding::De(combo))
            vinculo->Ler();
    }
}

void TFormTrechoMan::lerDatas()
{
    if (!DataSet() || !DataSet()->Active())
        return;
    // Setting a time from code emits timeChanged like typing does. With FLendo on, gravar returns
    // at once, so showing a record does not write to it.
    FLendo = true;
    const auto ler = [](const TField& f, TDateEditNulo& data, QTimeEdit& hora) {
        data.setData(f.IsNull() ? QDate() : f.AsDateTime().date());
        hora.setTime(f.IsNull() ? QTime(0, 0) : f.AsDateTime().time());
    };
    ler(*campo("SAIDA"), *EditDataSaida, *EditHorarioSaida);
    ler(*campo("CHEGADA"), *EditDataChegada, *EditHorarioChegada);
    EditDataChegada->setDataMinima(EditDataSaida->data());
    FLendo = false;
}

// The date decides: with no date the field becomes null whatever the time editor shows, and with
// 10 May and 14:30 it becomes 10 May 14:30. Outside edit and insert the field is left alone.
void TFormTrechoMan::gravar(TField& Campo, const TDateEditNulo& Data, const QTimeEdit& Hora)
{
    if (FLendo || !DataSet() || (DataSet()->State() != TDataSetState::dsEdit && DataSet()->State() != TDataSetState::dsInsert))
        return;
    if (Data.vazio())
        Campo.setValue(QVariant());
    else
        Campo.setAsDateTime(QDateTime(Data.data(), Hora.time()));
}

void TFormTrechoMan::saidaAlterada()
{
    gravar(*campo("SAIDA"), *EditDataSaida, *EditHorarioSaida);
    if (FLendo)
        return;
    const QDate saida = EditDataSaida->data();
    EditDataChegada->setDataMinima(saida);
    // The arrival moves only when it is empty or too early. With a departure of 15 May, an arrival
    // on 12 May becomes 15 May and one on 20 May stays. Its time is kept, and the pair is written
    // to CHEGADA here without waiting for a signal from the editor.
    if (saida.isValid() && (EditDataChegada->vazio() || EditDataChegada->data() < saida)) {
        EditDataChegada->setData(saida);
        gravar(*campo("CHEGADA"), *EditDataChegada, *EditHorarioChegada);
    }
}

void TFormTrechoMan::ValidarEntradas()
{
    TFormBaseEditDx::ValidarEntradas();
    const TField& saida = *campo("SAIDA");
    const TField& chegada = *campo("CHEGADA");
    // Date and time are compared together: leaving at 14:30 and arriving at 09:00 on the same day
    // asks, equal moments do not. An empty arrival asks even without a departure, while an empty
    // departure with an arrival set passes.
    if (chegada.IsNull() || (!saida.IsNull() && chegada.AsDateTime() < saida.AsDateTime())) {
        // "Não" is the default button, and refusing leaves by exception, so the caller does not go
        // on with the save.
        if (!TPergunta::Perguntar(u"A saída é posterior a chegada.\r\nDeseja continuar?"_s, u"Sim"_s, u"Não"_s, ipPergunta,
                                  bpNao))
            throw EAbort(QString());
    }
}
