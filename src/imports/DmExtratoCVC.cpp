/*
 * Keeps the CVC statement lines and resolves the persons, products and sales an import of them
 * needs. CarregarPessoas loads in one query the persons a file mentions, and an index in memory
 * then serves the lookups by code or document. ObterContratanteID and ObterIntermediarioID also
 * write persons, and each of their posts must be followed by IndexarPessoaAtual so that index and
 * dataset stay in step. setImportando brackets the work: it puts the person module in import mode
 * and suspends the permission check and edit mark of AntesDeGravar.
 */
#include "imports/DmExtratoCVC.h"

#include "data/AutorizacaoIntf.h"
#include "data/DataSetHelper.h"
#include "data/LookupData.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "forms/ui/ZinvoLibTela.h"
#include "imports/CVCExtratoVendaDataToJson.h"
#include "imports/CVCImportacaoHelper.h"
#include "imports/DmCVCTipoMovimento.h"
#include "imports/IndicePessoasCVC.h"
#include "platform/Field.h"
#include "registers/DmProduto.h"
#include "registers/PessoaDataClient.h"
#include "sales/BaseVendaDataClient.h"

#include <QSet>

#include <algorithm>
#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Each non-blank data line of a CVC file, read by the column names of its header.
void ParaCadaLinhaExtratoCVC(const QStringList& Arquivo, const std::function<void(TCVCExtratoImportacaoHelper&)>& Ler)
{
    // The first line is the header, so an empty file has nothing to build the reader from.
    if (Arquivo.isEmpty())
        return;
    TCVCExtratoImportacaoHelper h(Arquivo.first());
    for (qsizetype i = 1; i < Arquivo.size(); ++i) {
        if (Arquivo.at(i).trimmed().isEmpty())
            continue;
        h.SetText(Arquivo.at(i), int(i + 1));
        Ler(h);
    }
}

} // namespace

TDmRecibosCadastradosCVC::TDmRecibosCadastradosCVC(QObject* owner) : TCustomDM(owner)
{
    cds = AddDataSet(u"cds"_s);
    cds->setProviderName(u"dspCVCRecibosCadastrados"_s);
    DOCUMENTO = cds->CreateField(u"DOCUMENTO"_s, TFieldType::ftString, 40);
    SetDataSet(cds);
}

void TDmRecibosCadastradosCVC::Abrir(const QStringList& Recibos)
{
    cds->Close();
    cds->ClearConditions();
    // An empty list opens an empty dataset without a query, so VendaCadastrada then answers false
    // for a receipt.
    if (Recibos.isEmpty()) {
        cds->OpenEmpty();
        return;
    }
    cds->AddCondition(DOCUMENTO, Recibos);
    cds->Open();
}

bool TDmRecibosCadastradosCVC::VendaCadastrada(const QString& Recibo)
{
    // Before Abrir has run the answer is false. A hit also moves the dataset to the receipt's row.
    return cds->Active() && cds->Locate(u"DOCUMENTO"_s, Recibo);
}

TDmExtratoCVC::TDmExtratoCVC(QObject* owner)
    : TCustomDM(owner, QString::fromLatin1(ModuleIDExtratoCVC)), FPessoa(TCustomDM::Criar<TDmPessoaClient>()),
      FVenda(TCustomDM::Criar<TDmBaseVendaClient>()), FRecibosCadastrados(TCustomDM::Criar<TDmRecibosCadastradosCVC>())
{
    FVenda->BeginImport();
    // Holds references to this module and to the sale module, so FVenda must exist first.
    FImportacaoVenda = std::make_shared<TCVCImportacaoVenda>(*this, *FVenda);
    // Sales saved through this module are turned into JSON by the statement's own converter.
    FVenda->cdsVendas->setQueryDataSetToJsonConverterClass(
        [](TQueryDataSet& d) { return std::make_unique<TCVCExtratoVendaDataToJson>(d); });
    cdsCVCExtrato = AddDataSet(u"cdsCVCExtrato"_s);
    cdsCVCExtrato->setProviderName(u"dspCVCExtrato"_s);
    TQueryDataSet* ds = cdsCVCExtrato;
    using T = TFieldType;
    const auto campo = [ds](const char* nome, T tipo, int tamanho = 0, const char* rotulo = nullptr) {
        TField* f = ds->CreateField(QString::fromLatin1(nome), tipo, tamanho);
        if (rotulo)
            f->setDisplayLabel(QString::fromUtf8(rotulo));
        return f;
    };
    CVC_EXTRATO_ID = campo("CVC_EXTRATO_ID", T::ftString, 36);
    EMPRESA_ID = campo("EMPRESA_ID", T::ftString, 36);
    EMPRESA_NOME = campo("EMPRESA_NOME", T::ftString, 50, "Empresa");
    NUMERO_RECIBO = campo("NUMERO_RECIBO", T::ftString, 20, "Recibo Nº");
    // Calculated on the client: OnCalcFields takes it from the receipt number.
    NUMERO_FILIAL = ds->CreateField(u"NUMERO_FILIAL"_s, T::ftString, 4, TFieldKind::fkInternalCalc);
    NUMERO_FILIAL->setDisplayLabel(u"Número Filial"_s);
    DATA_MOVIMENTACAO = campo("DATA_MOVIMENTACAO", T::ftDate, 0, "Data Movimentação");
    DATA_VENDA = campo("DATA_VENDA", T::ftDateTime, 0, "Data Venda");
    DATA_CANCELAMENTO = campo("DATA_CANCELAMENTO", T::ftDateTime, 0, "Data Cancelamento");
    CONTRATANTE_ID = campo("CONTRATANTE_ID", T::ftString, 36, "Contratante");
    TIPO_MOVIMENTO_ID = campo("TIPO_MOVIMENTO_ID", T::ftInteger, 0, "Tipo de Movimento");
    TIPO_MOVIMENTO = ds->CreateField(u"TIPO_MOVIMENTO"_s, T::ftString, 50, TFieldKind::fkInternalCalc);
    TIPO_MOVIMENTO->setDisplayLabel(u"Tipo de Movimento"_s);
    TIPO_VENDA_ID = campo("TIPO_VENDA_ID", T::ftInteger);
    VENDEDOR_ID = campo("VENDEDOR_ID", T::ftString, 36, "Vendedor");
    INTERMEDIARIO_ID = campo("INTERMEDIARIO_ID", T::ftString, 36, "Intermediário");
    TOTAL_LANCAMENTOS = campo("TOTAL_LANCAMENTOS", T::ftCurrency, 0, "Lançamentos");
    TOTAL_TAXAS = campo("TOTAL_TAXAS", T::ftCurrency, 0, "Taxas");
    TOTAL_DESCONTOS = campo("TOTAL_DESCONTOS", T::ftCurrency, 0, "Descontos");
    TOTAL_ABATIMENTOS = campo("TOTAL_ABATIMENTOS", T::ftCurrency, 0, "Abatimentos");
    COMISSAO_CALCULADA = campo("COMISSAO_CALCULADA", T::ftCurrency, 0, "Comissão Calculada");
    COMISSAO_RETIDA = campo("COMISSAO_RETIDA", T::ftCurrency, 0, "Comissão Retida");
    COMISSAO_INTERMEDIARIO = campo("COMISSAO_INTERMEDIARIO", T::ftCurrency, 0, "Comissão Intermediário");
    DEPOSITO = campo("DEPOSITO", T::ftCurrency, 0, "Depósito");
    OPFAX = campo("OPFAX", T::ftCurrency, 0, "OPFAX");
    SALDO_OPFAX = campo("SALDO_OPFAX", T::ftCurrency);
    SALDO = campo("SALDO", T::ftCurrency, 0, "Saldo");
    CODIGO_EXTRATO = campo("CODIGO_EXTRATO", T::ftString, 20);
    CONTRATANTE = campo("CONTRATANTE", T::ftString, 50, "Contratante");
    VENDEDOR = campo("VENDEDOR", T::ftString, 50, "Vendedor");
    INTERMEDIARIO = campo("INTERMEDIARIO", T::ftString, 50, "Intermediário");
    VENDA_ID = campo("VENDA_ID", T::ftString, 36);
    VENDA_NUMERO = campo("VENDA_NUMERO", T::ftInteger, 0, "Venda Nº");
    DATA_EMBARQUE = campo("DATA_EMBARQUE", T::ftDate, 0, "Embarque");
    DATA_RETORNO = campo("DATA_RETORNO", T::ftDate, 0, "Retorno");
    PRODUTO = campo("PRODUTO", T::ftString, 100, "Produto");
    SITUACAO = campo("SITUACAO", T::ftString, 1, "Situação Venda");
    EXCLUIDO = campo("EXCLUIDO", T::ftString, 1, "Excluido");
    VENDAS_PRODUTOS_ID = campo("VENDAS_PRODUTOS_ID", T::ftString, 36);
    IMPORTADO = campo("IMPORTADO", T::ftString, 1, "Importado");
    EDITADO = campo("EDITADO", T::ftString, 1, "Editado");
    NOTA_FISCAL_ID = campo("NOTA_FISCAL_ID", T::ftString, 36);
    SITUACAO_NF = ds->CreateField(u"SITUACAO_NF"_s, T::ftString, 10, TFieldKind::fkInternalCalc);
    SITUACAO_NF->setDisplayLabel(u"Situação NF"_s);
    CADASTRADO_POR = campo("CADASTRADO_POR", T::ftString, 36, "Cadastrado por");
    CADASTRADO_POR_NOME = campo("CADASTRADO_POR_NOME", T::ftString, 50, "Cadastrado por");
    CADASTRADO_EM = campo("CADASTRADO_EM", T::ftDateTime, 0, "Cadastrado em");
    NOME_PACOTE = campo("NOME_PACOTE", T::ftString, 50, "Pacote");

    // OnNewRecord presets the company, the flags and the amounts in this list; the movement date
    // and type are not preset there and must be supplied before a row is posted.
    for (TField* f : {CVC_EXTRATO_ID, EMPRESA_ID, DATA_MOVIMENTACAO, TIPO_MOVIMENTO_ID, TOTAL_LANCAMENTOS, TOTAL_TAXAS,
                      TOTAL_DESCONTOS, TOTAL_ABATIMENTOS, COMISSAO_CALCULADA, COMISSAO_RETIDA, COMISSAO_INTERMEDIARIO,
                      DEPOSITO, OPFAX, SALDO_OPFAX, SALDO, EXCLUIDO, IMPORTADO, EDITADO})
        f->setRequired(true);
    for (TField* f : {CVC_EXTRATO_ID, EMPRESA_ID, CONTRATANTE_ID, TIPO_MOVIMENTO_ID, TIPO_VENDA_ID, VENDEDOR_ID,
                      INTERMEDIARIO_ID, SALDO_OPFAX, CODIGO_EXTRATO, VENDA_ID, SITUACAO, EXCLUIDO, VENDAS_PRODUTOS_ID,
                      IMPORTADO, NOTA_FISCAL_ID, SITUACAO_NF, CADASTRADO_POR, NOME_PACOTE})
        f->setVisible(false);
    // Joined and server-stamped columns are never sent back.
    for (TField* f : {EMPRESA_NOME, CONTRATANTE, VENDEDOR, INTERMEDIARIO, VENDA_NUMERO, SITUACAO, CADASTRADO_POR_NOME,
                      CADASTRADO_EM})
        f->setProviderFlags(0);
    CVC_EXTRATO_ID->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    // Flags shown as check boxes; receipt numbers sorted as numbers.
    EDITADO->setTag(10);
    IMPORTADO->setTag(10);
    NUMERO_RECIBO->setTag(25);
    NUMERO_FILIAL->setTag(25);
    ds->setPKField(CVC_EXTRATO_ID);
    ds->setExcluidoField(EXCLUIDO);
    ds->setLogAtivo(true);
    ds->setFTSFieldName(u"C.FTS_DOCUMENT"_s);
    ds->UsesFTSRanking = true;
    ds->PermissaoEdicaoID = QString::fromLatin1(PermissaoEditar);
    ds->CreateView(u"Padrão"_s,
                   {DATA_MOVIMENTACAO, NUMERO_RECIBO, TIPO_MOVIMENTO, TOTAL_LANCAMENTOS, TOTAL_TAXAS, TOTAL_DESCONTOS,
                    TOTAL_ABATIMENTOS, COMISSAO_CALCULADA, COMISSAO_RETIDA, DEPOSITO, OPFAX, SALDO},
                   true);

    TLookup& lookup = GetLookup();
    // Both lookups are optional: they are obtained only when their class is registered, so
    // FProdutoLookup and FTipoMovimentoLookup can be null and need a test before use.
    if (lookup.ClassesRegistradas().contains(&TDmProduto::staticMetaObject))
        FProdutoLookup = lookup.Obter<TDmProduto>();
    if (lookup.ClassesRegistradas().contains(&TDmCVCTipoMovimento::staticMetaObject)) {
        FTipoMovimentoLookup = lookup.Obter<TDmCVCTipoMovimento>();
        TDmCVCTipoMovimento* tipos = FTipoMovimentoLookup;
        // The description is calculated from the code, and only while the movement-type table is
        // open.
        ds->AddLookup(TIPO_MOVIMENTO_ID, TIPO_MOVIMENTO, tipos->DESCRICAO,
                      [tipos] { return tipos->cdsCVCTipoMovimento->Active(); });
    }

    ds->OnNewRecord = [this](TDataSet&) {
        EMPRESA_ID->setAsString(GetParamManager().CompanyID().toString());
        for (TField* f : {EXCLUIDO, IMPORTADO, EDITADO})
            f->setAsString(u"0"_s);
        // The amounts are required fields, so a new line starts with zeros instead of nulls.
        for (TField* f : {TOTAL_LANCAMENTOS, TOTAL_TAXAS, TOTAL_DESCONTOS, TOTAL_ABATIMENTOS, COMISSAO_CALCULADA,
                          COMISSAO_RETIDA, COMISSAO_INTERMEDIARIO, DEPOSITO, OPFAX, SALDO_OPFAX, SALDO})
            f->setAsCurrency(Currency());
    };
    ds->OnCalcFields = [this](TDataSet&) {
        // The branch is the first four characters of the receipt: "0123456789" gives "0123". A
        // shorter receipt is taken whole.
        NUMERO_FILIAL->setAsString(NUMERO_RECIBO->AsString().left(4).trimmed());
        // Trimmed first, so an id made only of blanks counts as no invoice.
        SITUACAO_NF->setAsString(NOTA_FISCAL_ID->AsString().trimmed().isEmpty() ? u"Não Gerada"_s : u"Gerada"_s);
    };
    ds->BeforePost = [this](TDataSet&) { AntesDeGravar(); };
    // Both columns are joined from the sale and never sent back, so a difference in them alone
    // must not make the line look changed.
    ds->OnCheckModified = [this](TQueryDataSet& d, bool& Modificado) {
        Modificado = TDataSetHelper::RegistroAlterado(d, {VENDA_NUMERO, SITUACAO});
    };
    SetDataSet(cdsCVCExtrato);

    cdsCVCVendaPorRecibo = AddDataSet(u"cdsCVCVendaPorRecibo"_s);
    cdsCVCVendaPorRecibo->setProviderName(u"dspCVCVendaPorRecibo"_s);
    VendaPorReciboID = cdsCVCVendaPorRecibo->CreateField(u"ID"_s, T::ftString, 36);
    VendaPorReciboID->setRequired(true);
    VendaPorReciboNUMERO = cdsCVCVendaPorRecibo->CreateField(u"NUMERO"_s, T::ftInteger);
    VendaPorReciboSITUACAO = cdsCVCVendaPorRecibo->CreateField(u"SITUACAO"_s, T::ftString, 1);
    VendaPorReciboVENDAS_PRODUTOS_ID = cdsCVCVendaPorRecibo->CreateField(u"VENDAS_PRODUTOS_ID"_s, T::ftString, 36);
    VendaPorReciboVENDAS_PRODUTOS_STATUS = cdsCVCVendaPorRecibo->CreateField(u"VENDAS_PRODUTOS_STATUS"_s, T::ftInteger);
    cdsCVCVendaPorRecibo->Params().CreateParam(T::ftString, u"PDOCUMENTO"_s, TParamType::ptInput);
    // Deleted sales and deleted lines do not count.
    cdsCVCVendaPorRecibo->AfterOpen = [this](TDataSet&) {
        // Installed again after each open, so it also holds for the next receipt's result.
        cdsCVCVendaPorRecibo->ApplyFilter(QString(), [this](TDataSet&, bool& Aceito) {
            Aceito = VendaPorReciboSITUACAO->AsString() != u"C"_s && VendaPorReciboVENDAS_PRODUTOS_STATUS->AsInteger() != 2;
        });
    };
}

std::vector<TField*> TDmExtratoCVC::CamposIgnoradosEdicao() const
{
    // Changes confined to these fields are not an edit of the statement: linking a sale or an
    // invoice to a line neither asks for the edit permission nor sets EDITADO.
    return {EXCLUIDO, VENDA_ID, SALDO_OPFAX, CONTRATANTE, VENDEDOR, INTERMEDIARIO, VENDA_NUMERO, SITUACAO,
            VENDAS_PRODUTOS_ID, NOTA_FISCAL_ID};
}

void TDmExtratoCVC::AntesDeGravar()
{
    // Import writes and changes to ignored fields pass without a check or a mark.
    if (FImportando || !TDataSetHelper::RegistroAlterado(*cdsCVCExtrato, CamposIgnoradosEdicao()))
        return;
    // Imported lines have a permission of their own, stricter handling than lines typed in by
    // hand. It is checked for the company the line belongs to, and before the edit mark is set.
    Autorizacao()->CheckPermission(QString::fromLatin1(IMPORTADO->AsString() == u"1"_s ? PermissaoEditarImportados
                                                                                       : PermissaoEditar),
                                   EMPRESA_ID->AsString());
    EDITADO->setAsString(u"1"_s);
}

QStringList TDmExtratoCVC::Recibos(const QStringList& Arquivo)
{
    QStringList recibos;
    // One entry per data line in file order; a receipt on three lines appears three times.
    ParaCadaLinhaExtratoCVC(Arquivo, [&](TCVCExtratoImportacaoHelper& h) { recibos << h.GetValue(u"NR_RECIBO"_s); });
    return recibos;
}

bool TDmExtratoCVC::ImportacaoArquivoNF()
{
    return GetParamManager().ValorOuPadrao(u"ImportacaoArquivoNF"_s, false).toBool();
}

bool TDmExtratoCVC::IsMovimentoEstorno() const { return TIPO_MOVIMENTO_ID->AsInteger() == 12; }

bool TDmExtratoCVC::IsRepasseMasterFranqueado() const { return TIPO_MOVIMENTO_ID->AsInteger() == 19; }

TDmExtratoCVC::~TDmExtratoCVC()
{
    // A module destroyed in the middle of an import closes the person import that setImportando
    // opened. FPessoa still exists here, because members are destroyed after this body.
    if (FImportando)
        FPessoa->EndImport();
}

bool TDmExtratoCVC::VendaCadastrada(const QString& Recibo) { return FRecibosCadastrados->VendaCadastrada(Recibo); }

void TDmExtratoCVC::AdicionarLog(const QString& Mensagem)
{
    // With a log attached the messages are collected there; without one each is shown to the user
    // as an alert.
    if (FLog)
        FLog->append(Mensagem);
    else
        MensagemAlerta(Mensagem);
}

void TDmExtratoCVC::DisableControls()
{
    // The sale and person modules, and the product lookup if present, are paused along with this
    // one. EnableControls covers the same set, so the two calls must be paired.
    TCustomDM::DisableControls();
    FVenda->DisableControls();
    FPessoa->DisableControls();
    if (FProdutoLookup)
        FProdutoLookup->DisableControls();
}

void TDmExtratoCVC::EnableControls()
{
    TCustomDM::EnableControls();
    FVenda->EnableControls();
    FPessoa->EnableControls();
    if (FProdutoLookup)
        FProdutoLookup->EnableControls();
}

void TDmExtratoCVC::setImportando(bool v)
{
    // Repeating the current value does nothing, which keeps BeginImport and EndImport of the
    // person module in pairs.
    if (v == FImportando)
        return;
    FImportando = v;
    if (v)
        FPessoa->BeginImport();
    else
        FPessoa->EndImport();
}

void TDmExtratoCVC::CarregarPessoas(const QStringList& Arquivo)
{
    // Collects the codes and documents of the whole file first, so that a single query can load
    // the persons instead of one query per line.
    QList<int> codigos;
    QSet<int> vistos;
    QStringList cpfs, cnpjs;
    ParaCadaLinhaExtratoCVC(Arquivo, [&](TCVCExtratoImportacaoHelper& h) {
        for (const char* coluna : {"CD_PESSOA_CONTRATANTE", "CD_PESSOA_VENDEDOR", "CD_PESSOA_INTERMEDIARIO"}) {
            bool ok = false;
            const int codigo = h.GetValue(QString::fromLatin1(coluna)).trimmed().toInt(&ok);
            // Empty or non-numeric codes are skipped and each code is kept once. Lines with 10,
            // 20, blank and then 10, 20, 30 give 10, 20, 30.
            if (ok && !vistos.contains(codigo)) {
                vistos.insert(codigo);
                codigos << codigo;
            }
        }
        // "F" marks a natural person, identified by CPF; other values are read as a company with a
        // CNPJ.
        const bool fisica = h.GetValue(u"ID_CNPJ"_s) == u"F"_s;
        const QString doc = fisica ? h.CPF() : h.CNPJ();
        if (!doc.isEmpty())
            (fisica ? cpfs : cnpjs) << doc;
    });
    TQueryDataSet& ds = *FPessoa->cdsPessoa;
    ds.Close();
    ds.ClearConditions();
    // Documents and codes come from outside: only digits reach the query text.
    const auto digitos = [](const QStringList& v) {
        QStringList q;
        for (const QString& s : v)
            if (!s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
                q << u"'"_s + s + u"'"_s;
        return q.join(u", "_s);
    };
    QStringList partes, textoCodigos;
    for (int c : codigos)
        textoCodigos << QString::number(c);
    // Each kind of key adds one IN list and the lists are joined by OR. Codes 10 and 20 plus some
    // CPFs give p.codigo_cvc IN (10, 20) OR p.cpf IN (...).
    if (!textoCodigos.isEmpty())
        partes << u"p.codigo_cvc IN (%1)"_s.arg(textoCodigos.join(u", "_s));
    if (const QString c = digitos(cpfs); !c.isEmpty())
        partes << u"p.cpf IN (%1)"_s.arg(c);
    if (const QString c = digitos(cnpjs); !c.isEmpty())
        partes << u"p.cnpj IN (%1)"_s.arg(c);
    // Without a usable key no query is sent, but the dataset is still open and can take new
    // persons.
    if (partes.isEmpty())
        ds.OpenEmpty();
    else {
        // The outer parentheses keep the ORs together when the condition is combined with others.
        ds.AddCondition(u"(%1)"_s.arg(partes.join(u" OR "_s)));
        ds.Open();
    }
    // Indexed before the details come: a step of the walk would filter them by its row.
    FIndicePessoas.reset();
    // Called to build the index now. The reset before it is needed because the new load could have
    // the same number of rows as the old one and then pass for already indexed.
    IndicePessoas();
    // Every person's details at once, filtered locally: moving between persons while new ones
    // wait to be saved fetches nothing.
    ds.FetchAllDetails(true);
}

TIndicePessoasCVC& TDmExtratoCVC::IndicePessoas()
{
    TQueryDataSet& ds = *FPessoa->cdsPessoa;
    const int registros = ds.Active() ? ds.RecordCount() : 0;
    // The row count is the only sign of change: rows added or removed cause a rebuild, while a
    // changed key does not. FCodigosTrocados covers changed codes.
    if (!FIndicePessoas || registros != FPessoasIndexadas) {
        FIndicePessoas = std::make_unique<TIndicePessoasCVC>();
        // A rebuild reads the codes as they now stand, so the record of replaced ones is no longer
        // needed.
        FCodigosTrocados.clear();
        // A search finds the first row of a key in view order.
        FIndicePessoas->PrimeiroPrevalece = true;
        // The walk moves the dataset off its current row; a caller that needs a certain person
        // must position after calling this.
        if (ds.Active())
            for (ds.First(); !ds.Eof(); ds.Next())
                FIndicePessoas->Indexar(*FPessoa);
        FPessoasIndexadas = registros;
    }
    return *FIndicePessoas;
}

// After a Post of the current row: it is indexed when the index held every other row, else the
// index is built again at its next use.
void TDmExtratoCVC::IndexarPessoaAtual()
{
    const int registros = FPessoa->cdsPessoa->RecordCount();
    // With 100 rows indexed, an edit leaves 100 and an insert gives 101, and the current row is
    // added to the index. At 103 other rows are missing from it, so it is dropped.
    if (FIndicePessoas && (registros == FPessoasIndexadas || registros == FPessoasIndexadas + 1)) {
        FIndicePessoas->Indexar(*FPessoa);
        FPessoasIndexadas = registros;
    } else
        FIndicePessoas.reset();
}

// A key's row changed since it was indexed: the plain search decides.
bool TDmExtratoCVC::LocalizarPessoaPorCodigo(int Codigo)
{
    TQueryDataSet& ds = *FPessoa->cdsPessoa;
    if (!ds.Active())
        return false;
    // Confirms that the row reached still carries the code. The null test keeps an empty code from
    // being taken for 0.
    const auto noCodigo = [&] { return !FPessoa->CODIGO_CVC->IsNull() && FPessoa->CODIGO_CVC->AsInteger() == Codigo; };
    const TIndicePessoasCVC& indice = IndicePessoas();
    // A code the index does not know ends the search without scanning the dataset.
    if (!indice.Codigos.contains(Codigo))
        return false;
    // The indexed place is tried first; if the row there no longer has the code, Locate looks
    // through the dataset. On success the person is the current row.
    return IrParaPessoaCVC(*FPessoa, indice.Codigos, Codigo, noCodigo) || ds.Locate(u"CODIGO_CVC"_s, Codigo);
}

bool TDmExtratoCVC::LocalizarPessoaPorDocumento(bool Empresa, const QString& Documento)
{
    TQueryDataSet& ds = *FPessoa->cdsPessoa;
    // An empty document is refused, as it would not identify anyone.
    if (!ds.Active() || Documento.isEmpty())
        return false;
    // The same flag must choose the field, the map and the Locate column; a CPF is never looked up
    // among the CNPJs.
    TField* campo = Empresa ? FPessoa->CNPJ : FPessoa->CPF;
    const TIndicePessoasCVC& indice = IndicePessoas();
    const QHash<QString, TLugarPessoaCVC>& mapa = Empresa ? indice.CNPJs : indice.CPFs;
    if (!mapa.contains(Documento))
        return false;
    return IrParaPessoaCVC(*FPessoa, mapa, Documento, [&] { return campo->AsString() == Documento; }) ||
           ds.Locate(Empresa ? u"CNPJ"_s : u"CPF"_s, Documento);
}

QString TDmExtratoCVC::ObterVendedorID(int Codigo)
{
    // Read from the index without moving to the person: each move filters the persons' details.
    if (FCodigosTrocados.contains(Codigo))
        return LocalizarPessoaPorCodigo(Codigo) ? FPessoa->PESSOA_ID->AsString() : QString();
    if (!FPessoa->cdsPessoa->Active())
        return QString();
    const TIndicePessoasCVC& indice = IndicePessoas();
    const auto it = indice.Codigos.constFind(Codigo);
    // An unknown code gives an empty id; nothing is created here, unlike in ObterIntermediarioID.
    return it == indice.Codigos.cend() ? QString() : it->PessoaID;
}

QString TDmExtratoCVC::ObterVendedorID(const QString& CodigoVendedorCVC)
{
    bool ok = false;
    const int codigo = CodigoVendedorCVC.trimmed().toInt(&ok);
    // Text that is not a whole number gives an empty id rather than a search for 0.
    return ok ? ObterVendedorID(codigo) : QString();
}

TDadosVenda TDmExtratoCVC::CadastrarVenda(const TProdutoCVC& Produto, const TCVCExtratoImportacaoHelper& ItemExtrato)
{
    return FImportacaoVenda->CadastrarVenda(Produto, ItemExtrato);
}

TProdutoCVC TDmExtratoCVC::ObterProduto(int CodigoProdutoCVC, const QString& Descricao)
{
    // FImportacaoProduto has to be set before products are resolved; the same holds for
    // CadastrarProdutoCVC.
    DBHELPERS_ASSERT(FImportacaoProduto, u"Produtos CVC fora de uma importação."_s);
    return FImportacaoProduto->ObterProduto(CodigoProdutoCVC, Descricao);
}

TProdutoCVC TDmExtratoCVC::CadastrarProdutoCVC(const QString& ProdutoID, const QString& Nome)
{
    DBHELPERS_ASSERT(FImportacaoProduto, u"Produtos CVC fora de uma importação."_s);
    return FImportacaoProduto->CadastrarProdutoCVC(ProdutoID, Nome);
}

QString TDmExtratoCVC::ObterIntermediarioID(int Codigo)
{
    const QString id = ObterVendedorID(Codigo);
    // A known code returns without touching the person's data.
    if (!id.isEmpty())
        return id;
    FPessoa->Novo(tpJuridica);
    // The code is all that is known of a new intermediary, so it also serves as the name: code
    // 4711 creates a company called "4711".
    FPessoa->NOME->setAsString(QString::number(Codigo));
    FPessoa->CODIGO_CVC->setAsInteger(Codigo);
    // Posted and indexed at once, so the next line with this code finds the person instead of
    // creating a second one.
    FPessoa->cdsPessoa->Post();
    IndexarPessoaAtual();
    return FPessoa->PESSOA_ID->AsString();
}

QString TDmExtratoCVC::ObterContratanteID(const TCVCExtratoImportacaoHelper& Linha)
{
    // Finds or creates the line's contracting person, refreshes the data from the file and returns
    // the id. The person is left as the current row of FPessoa.
    TDmPessoaClient& p = *FPessoa;
    TQueryDataSet& ds = *p.cdsPessoa;
    if (!ds.Active())
        ds.OpenEmpty();
    const bool empresa = Linha.GetValue(u"ID_CNPJ"_s) != u"F"_s;
    const QString documento = empresa ? Linha.CNPJ() : Linha.CPF();
    bool ok = false;
    const int codigo = Linha.GetValue(u"CD_PESSOA_CONTRATANTE"_s).trimmed().toInt(&ok);
    // The code has precedence; the document is tried only when the code is not numeric or finds
    // nobody.
    const bool achou = (ok && LocalizarPessoaPorCodigo(codigo)) || LocalizarPessoaPorDocumento(empresa, documento);
    // Remembers the code before the edit, so that a replacement can be noticed after the post.
    std::optional<int> codigoAntes;
    if (achou && !p.CODIGO_CVC->IsNull())
        codigoAntes = p.CODIGO_CVC->AsInteger();
    if (achou)
        ds.Edit();
    else {
        p.Novo(empresa ? tpJuridica : tpFisica);
        (empresa ? p.CNPJ : p.CPF)->setAsString(documento);
    }
    // A person found who is the system's own company, a user or a salesperson keeps the registered
    // data: the file must not overwrite it. New persons are always filled.
    if (!achou || (!p.EmpresaDoSistema() && !p.IsUsuario() && !p.IsVendedor())) {
        const int versao = Linha.Versao();
        p.NOME->setAsString(Linha.GetValue(u"NM_CONTRATANTE"_s));
        // Version 1 lines supply only the street here. Other versions put the address type in
        // front, so "RUA" and "DAS FLORES" become "RUA DAS FLORES", and also bring the personal
        // data and telephone.
        if (versao == 1)
            p.ENDERECO->setAsString(Linha.GetValue(u"NM_ENDERECO"_s));
        else {
            const QString tipoEndereco = Linha.GetValue(u"TP_ENDERECO"_s);
            p.ENDERECO->setAsString(tipoEndereco + u' ' + Linha.GetValue(u"NM_ENDERECO"_s));
            p.ESTRANGEIRO->setAsBoolean(tipoEndereco == u"INTERNAC."_s);
            if (p.IsPessoaJuridica())
                p.IE->setAsString(Linha.GetValue(u"IE"_s));
            else {
                const QString sexo = Linha.GetValue(u"ID_SEXO"_s);
                // For "I" the field is not written, so a value already registered survives.
                if (sexo != u"I"_s)
                    p.SEXO->setAsString(sexo);
                p.RG->setAsString(Linha.GetValue(u"RG"_s));
                const QDate nascimento = Linha.DataNascimento();
                // Unlike the sex, a missing or unreadable birth date erases the stored one.
                if (nascimento.isValid())
                    p.DATA_NASCIMENTO->setAsDate(nascimento);
                else
                    p.DATA_NASCIMENTO->Clear();
            }
            p.TELEFONE->setAsString(Linha.Fone());
        }
        p.NUMERO->setAsString(Linha.GetValue(u"NR_ENDERECO"_s));
        p.COMPLEMENTO->setAsString(Linha.GetValue(u"DS_COMPLEMENTO"_s));
        p.BAIRRO->setAsString(Linha.GetValue(u"NM_BAIRRO"_s));
        p.CIDADE_NOME->setAsString(Linha.GetValue(u"NM_CIDADE"_s));
        p.CIDADE_UF->setAsString(Linha.GetValue(u"UF"_s));
        // Restores leading zeros lost in the file: "1310100" becomes "01310100".
        p.CEP->setAsString(Linha.GetValue(u"CD_CEP"_s).rightJustified(8, u'0'));
        p.EMAIL->setAsString(Linha.GetValue(u"EMAIL"_s));
        // A person found by document takes over the line's code here, which may replace an earlier
        // one; without a numeric code the stored one stays.
        if (ok)
            p.CODIGO_CVC->setAsInteger(codigo);
        // The salesperson comes from the current statement row, so VENDEDOR_ID must be filled
        // there before this method is called.
        if (cdsCVCExtrato->Active() && !VENDEDOR_ID->AsString().isEmpty() &&
            p.VENDEDOR_ID->AsString() != VENDEDOR_ID->AsString()) {
            // The salesperson's name is read from the server once per import, not once per person.
            const QString vendedor = VENDEDOR_ID->AsString();
            const auto nome = FNomesVendedores.constFind(vendedor);
            if (nome == FNomesVendedores.cend()) {
                // The first use assigns the id with its events active, and the name they bring is
                // kept for later persons.
                p.VENDEDOR_ID->setAsString(vendedor);
                FNomesVendedores.insert(vendedor, p.VENDEDOR_NOME->AsString());
            } else {
                // The events are bypassed because they would read the name again; it is therefore
                // written from the cache on the next line.
                TDataSetHelper::DefinirValorSemEventos({p.VENDEDOR_ID}, vendedor);
                p.VENDEDOR_NOME->setAsString(*nome);
            }
        }
    }
    // Also ends the edit of a person whose data was left alone.
    ds.Post();
    IndexarPessoaAtual();
    // If a person with code 10 is found by document and the line says 25, 10 is recorded here. The
    // index may still tie 10 to this person, and ObterVendedorID then verifies the row instead of
    // trusting the entry.
    if (codigoAntes && (p.CODIGO_CVC->IsNull() || p.CODIGO_CVC->AsInteger() != *codigoAntes))
        FCodigosTrocados.insert(*codigoAntes);
    return p.PESSOA_ID->AsString();
}

void TDmExtratoCVC::ConfigurarVisualizacaoMasterFranqueado()
{
    // Hidden by the constructor, so it must be made visible for the view below to show it.
    SITUACAO_NF->setVisible(true);
    EMPRESA_NOME->setVisible(false);
    // Removes the constructor's "Padrão" before another of that name is created.
    cdsCVCExtrato->ClearViews();
    cdsCVCExtrato->CreateView(u"Padrão"_s,
                              {DATA_MOVIMENTACAO, NUMERO_FILIAL, NUMERO_RECIBO, PRODUTO, CONTRATANTE, SITUACAO_NF, SALDO},
                              true);
}

QHash<QString, QString> TDmExtratoCVC::LerPassageiros(const QStringList& Arquivo)
{
    QHash<QString, QString> textos;
    // Whole names: a name inside another ("ANA" in "JULIANA") is another passenger.
    QHash<QString, QSet<QString>> nomes;
    ParaCadaLinhaExtratoCVC(Arquivo, [&](TCVCExtratoImportacaoHelper& h) {
        const QString recibo = h.PassageiroRecibo();
        const QString nome = h.PassageiroNome();
        // Names are kept per receipt, so the same name on two receipts appears in both texts.
        QSet<QString>& doRecibo = nomes[recibo];
        // A passenger repeated on the same receipt is listed once, with the birth date of the
        // first line.
        if (doRecibo.contains(nome))
            return;
        doRecibo.insert(nome);
        QString& texto = textos[recibo];
        // The heading is written with the receipt's first passenger and uses that line's
        // reservation. ANA and JULIANA on one receipt thus give one heading followed by two lines,
        // in file order.
        if (texto.isEmpty())
            texto = u"Reserva: %1. Passageiro, nascimento:"_s.arg(h.PassageiroReserva());
        texto += u'\n' + u"%1, %2"_s.arg(nome, h.PassageiroDataNascimento());
    });
    return textos;
}
