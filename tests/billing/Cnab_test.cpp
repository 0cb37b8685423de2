/*
 * Checks the CNAB engine against case folders of JSON input and expected output, first through
 * TCnab directly and then through the account object that reads and writes files. contaDe builds
 * an account from a bank's conta.json, and remessaDe adds the layout and documents of one case;
 * both feed TCnab::GerarRemessa, while the return tests hand file bytes to TCnab::LerRetorno. Two
 * tests go over the data folders and count the cases they met, so an empty or moved folder fails
 * instead of passing unnoticed. The others pin file names, folders, messages, the split into lots
 * and the way back from a remittance to its return.
 */
#include "RetornoDeRemessa.h"

#include "billing/cobranca/Cnab.h"
#include "support/PastasTeste.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A file that cannot be opened reads the same as an empty one, so a missing expected file shows up
// as a content difference in the comparison, not as an error here.
QByteArray lerArquivo(const QString& Arquivo)
{
    QFile f(Arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Missing or malformed JSON gives an empty object. Its fields then read as empty text, 0 or false,
// so a mistyped key in a case file goes on as a blank value.
QJsonObject lerObjeto(const QString& Arquivo) { return QJsonDocument::fromJson(lerArquivo(Arquivo)).object(); }

// Set ZINVO_GRAVAR_CNAB=1 to write the expected files of new cases (then read them before
// committing).
bool gravarEsperados() { return qEnvironmentVariableIntValue("ZINVO_GRAVAR_CNAB") == 1; }

// Returns void because ASSERT_TRUE needs it. A failed open leaves only this helper: the caller
// carries on and then compares with a file that is still absent.
void gravar(const QString& Arquivo, const QByteArray& Conteudo)
{
    QFile f(Arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Conteudo);
}

// Amounts must be JSON strings. QJsonValue::toString gives an empty string for a JSON number, so
// its digits would never reach the parser; text that does not parse becomes a zero amount.
Currency valor(const QJsonValue& v) { return Currency::parse(v.toString()).value_or(Currency()); }

std::unique_ptr<IContaCorrente> contaDe(const QJsonObject& c)
{
    auto conta = CoContaCorrente::Create();
    conta->setCodigoBanco(c[u"banco"_s].toString());
    conta->Carteira = c[u"carteira"_s].toString();
    conta->NomeCedente = c[u"nome_cedente"_s].toString();
    conta->CpfCnpjCedente = c[u"cpf_cnpj_cedente"_s].toString();
    const QJsonArray cfg = c[u"configuracao"_s].toArray();
    // A shorter array leaves the remaining settings as the new account has them, and entries past
    // the fifth are ignored.
    for (int i = 0; i < 5 && i < cfg.size(); ++i)
        conta->Configuracao[i] = cfg[i].toString();
    return conta;
}

// A case of data/remessa/<bank>/<layout>/<case>: the bank's account, the layout of the folder
// and the documents of input.json.
std::unique_ptr<IContaCorrente> remessaDe(const QString& PastaCaso, QDateTime& Geracao)
{
    const QDir caso(PastaCaso);
    // The account lies two levels above the case because the cases of a bank share it:
    // remessa/001/CNAB240/entradas takes its documents from its own input.json and its account
    // from remessa/001/conta.json.
    const QJsonObject entrada = lerObjeto(caso.filePath(u"input.json"_s));
    auto conta = contaDe(lerObjeto(caso.filePath(u"../../conta.json"_s)));
    // The layout is the name of the parent folder: .../001/CNAB240/entradas gives .../001/CNAB240
    // and then CNAB240. PastaCaso must come without a trailing slash, or path() would return the
    // case folder itself and the case name would be taken for the layout.
    conta->LayoutRemessa.Layout = QFileInfo(QFileInfo(PastaCaso).path()).fileName();
    conta->LayoutRemessa.NumeroSequencial = entrada[u"sequencial"_s].toInt();
    conta->LayoutRemessa.NaoGerarDetalhe2 = entrada[u"nao_gerar_detalhe2"_s].toBool();
    conta->LayoutRemessa.NaoGerarDetalhe3 = entrada[u"nao_gerar_detalhe3"_s].toBool();
    // The generation time comes from the case and goes back to the caller, so that the same input
    // gives the same bytes on any day.
    Geracao = QDateTime::fromString(entrada[u"geracao"_s].toString(), Qt::ISODate);
    for (const QJsonValue& v : entrada[u"documentos"_s].toArray()) {
        const QJsonObject o = v.toObject();
        const QJsonObject s = o[u"sacado"_s].toObject();
        // The reference is used within this pass only, because adding another document may move
        // the ones already stored.
        TDocumentoCobranca& d = conta->AdicionarDocumento();
        d.NumeroBoleto = o[u"numero_boleto"_s].toString();
        d.NumeroDocumento = o[u"numero_documento"_s].toString();
        d.DataVencimento = o[u"vencimento"_s].toString();
        d.DataDocumento = o[u"emissao"_s].toString();
        d.Valor = valor(o[u"valor"_s]);
        d.EspecieDocumento = o[u"especie"_s].toString();
        d.Aceite = o[u"aceite"_s].toString();
        d.NomeSacado = s[u"nome"_s].toString();
        d.CpfCnpjSacado = s[u"cpf_cnpj"_s].toString();
        d.Endereco = s[u"endereco"_s].toString();
        d.Bairro = s[u"bairro"_s].toString();
        d.Cidade = s[u"cidade"_s].toString();
        d.Estado = s[u"uf"_s].toString();
        d.Cep = s[u"cep"_s].toString();
        d.PercentualMulta = valor(o[u"percentual_multa"_s]);
        d.ValorMulta = valor(o[u"valor_multa"_s]);
        d.PercentualJurosDia = valor(o[u"percentual_juros_dia"_s]);
        d.ValorJurosDia = valor(o[u"valor_juros_dia"_s]);
        d.DiasProtesto = o[u"dias_protesto"_s].toInt();
        d.TextoInstrucao = o[u"texto_instrucao"_s].toString();
        d.Movimento = TCnab::MovimentoRemessa(o[u"movimento"_s].toString());
        const QJsonArray instrucoes = o[u"instrucoes"_s].toArray();
        // At most three instructions are copied; a case with fewer leaves the other positions as
        // the new document has them.
        for (int i = 0; i < 3 && i < instrucoes.size(); ++i)
            d.InstrucoesCobranca[i] = {instrucoes[i][u"codigo"_s].toString(), instrucoes[i][u"valor"_s].toInt()};
        const QJsonObject props = o[u"propriedades"_s].toObject();
        // QJsonObject keeps its keys sorted, so the properties reach the document in key order and
        // not in the order written in input.json. A key can occur once per document here.
        for (auto it = props.begin(); it != props.end(); ++it)
            d.Propriedades.emplace_back(it.key(), it.value().toString());
    }
    return conta;
}

QJsonObject itemJson(const TOcorrenciaCobranca& o)
{
    // Amounts are written as text with two decimals, which keeps the comparison with expected.json
    // free of floating-point differences. The order of the keys below does not matter, since
    // QJsonObject sorts them.
    QJsonArray ocorrencias;
    for (const TMotivoOcorrenciaCobranca& m : o.Ocorrencias)
        ocorrencias.append(QJsonObject{{u"codigo"_s, m.Codigo}, {u"texto"_s, m.Texto}});
    return QJsonObject{{u"numero_documento"_s, o.NumeroDocumento},
                       {u"nosso_numero"_s, o.NossoNumero},
                       {u"marcador"_s, o.Marcador},
                       {u"codigo_banco"_s, o.CodigoBanco},
                       {u"agencia"_s, o.Agencia},
                       {u"conta_com_dv"_s, o.ContaComDv},
                       {u"pago"_s, o.Pago},
                       {u"tipo_ocorrencia"_s, o.TipoOcorrencia},
                       {u"data_ocorrencia"_s, o.DataOcorrencia},
                       {u"data_credito"_s, o.DataCredito},
                       {u"vencimento"_s, o.DataVencimento},
                       {u"valor_titulo"_s, o.ValorTitulo.toString(2)},
                       {u"valor_pago"_s, o.ValorPago.toString(2)},
                       {u"valor_creditado"_s, o.ValorCreditado.toString(2)},
                       {u"valor_tarifa"_s, o.ValorTarifa.toString(2)},
                       {u"valor_juros"_s, o.ValorJuros.toString(2)},
                       {u"ocorrencias"_s, ocorrencias}};
}

} // namespace

// Every case under data/remessa/<bank>/<layout>: entries with fine, interest, protest and the
// special properties, a write-off, the two changes, details 2 and 3 left out, a six-digit sequence
// number, and a payer without postal code that stops the file.
TEST(Cnab, RemessaPorBancoELayout)
{
    int casos = 0;
    QDirIterator it(PastaDadosTeste() + u"/remessa"_s, {u"input.json"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString pasta = QFileInfo(it.next()).path();
        SCOPED_TRACE(pasta.toStdString());
        QDateTime geracao;
        auto conta = remessaDe(pasta, geracao);
        // A non-empty "erro" turns the case round: the remittance must be refused with exactly
        // that message, and the file checks further down are skipped.
        const QString erro = lerObjeto(pasta + u"/input.json"_s)[u"erro"_s].toString();
        ++casos;
        if (!erro.isEmpty()) {
            try {
                TCnab::GerarRemessa(*conta, geracao);
                ADD_FAILURE() << "a remessa deveria falhar";
            } catch (const ECobranca& e) {
                EXPECT_EQ(e.message(), erro);
            }
            continue;
        }
        TCnab::TArquivoRemessa arquivo;
        try {
            arquivo = TCnab::GerarRemessa(*conta, geracao);
        } catch (const ECobranca& e) {
            // An unexpected refusal is recorded and the loop goes on, so one broken case does not
            // hide the results of the rest.
            ADD_FAILURE() << e.message().toStdString();
            continue;
        }
        // The name is the first three characters of the bank code and the sequence number padded
        // to six digits: bank 001 with number 7 gives 001_000007.rem.
        EXPECT_EQ(arquivo.Nome, u"%1_%2.rem"_s.arg(conta->CodigoBanco().left(3))
                                    .arg(QString::number(conta->LayoutRemessa.NumeroSequencial).rightJustified(6, u'0')));
        // An expected file that exists is never overwritten, even with the variable set, so
        // renewing one means deleting it first. In the run that writes it the comparison below has
        // nothing independent to compare with.
        if (gravarEsperados() && !QFile::exists(pasta + u"/expected.rem"_s))
            gravar(pasta + u"/expected.rem"_s, arquivo.Conteudo);
        EXPECT_EQ(arquivo.Conteudo.toStdString(), lerArquivo(pasta + u"/expected.rem"_s).toStdString());
        const int largura = conta->LayoutRemessa.Layout == u"CNAB240"_s ? 240 : 400;
        // Lines end in CR LF. Splitting at LF leaves the CR on the line, hence the width plus one
        // (241 or 401 bytes), and leaves an empty piece after the last LF, which is skipped.
        for (const QByteArray& linha : arquivo.Conteudo.split('\n')) {
            if (linha.isEmpty())
                continue;
            EXPECT_EQ(linha.size(), largura + 1);
            EXPECT_TRUE(linha.endsWith('\r'));
            // Without its CR a line may hold printable ASCII with no lower-case letters, so an
            // accented name that was not converted fails here.
            for (const char c : linha.chopped(1))
                EXPECT_TRUE(c >= ' ' && c <= '~' && !(c >= 'a' && c <= 'z')) << linha.toStdString();
        }
        // Generating also writes each document's bank number back into the account, which callers
        // rely on to store it.
        for (const TDocumentoCobranca& d : conta->Documentos)
            EXPECT_FALSE(d.NossoNumero.isEmpty());
    }
    EXPECT_GE(casos, 40);
}

// The account object writes the file in its layout's folder and gives back its name; a document
// it cannot write leaves no file and the reason in ErroTexto.
TEST(Cnab, ContaGravaRemessaNaPasta)
{
    QTemporaryDir pasta;
    QDateTime geracao;
    auto conta = remessaDe(PastaDadosTeste() + u"/remessa/001/CNAB240/entradas"_s, geracao);
    // The folder does not exist yet, so this also checks that the account creates the missing
    // levels.
    conta->LayoutRemessa.Diretorio = pasta.filePath(u"sub/remessas"_s);
    ASSERT_TRUE(conta->GerarRemessa()) << conta->ErroTexto.toStdString();
    EXPECT_EQ(conta->LayoutRemessa.NomeArquivo, u"001_000007.rem"_s);
    EXPECT_TRUE(QFile::exists(pasta.filePath(u"sub/remessas/001_000007.rem"_s)));
    EXPECT_EQ(conta->Documentos[0].NossoNumero, u"12345670000000101"_s);

    auto falha = remessaDe(PastaDadosTeste() + u"/remessa/001/CNAB240/sacado-sem-cep"_s, geracao);
    falha->LayoutRemessa.Diretorio = pasta.filePath(u"falha"_s);
    EXPECT_FALSE(falha->GerarRemessa());
    EXPECT_EQ(falha->ErroTexto, u"Título 106: CEP do sacado inválido (\"\")."_s);
    EXPECT_TRUE(QDir(pasta.filePath(u"falha"_s)).isEmpty());
    EXPECT_TRUE(falha->Documentos[0].NossoNumero.isEmpty());

    // The layout's name as typed.
    auto digitado = remessaDe(PastaDadosTeste() + u"/remessa/748/CNAB400/baixa"_s, geracao);
    digitado->LayoutRemessa.Layout = u"cnab 400"_s;
    digitado->LayoutRemessa.Diretorio = pasta.path();
    EXPECT_TRUE(digitado->GerarRemessa()) << digitado->ErroTexto.toStdString();
    // Three records of 400 characters, each with CR LF, make 3 × 402 = 1206 bytes. The layout was
    // typed in lower case with a blank and still gave the CNAB400 file.
    EXPECT_EQ(lerArquivo(pasta.filePath(u"748_000008.rem"_s)).size(), 3 * 402);

    auto semLayout = remessaDe(PastaDadosTeste() + u"/remessa/033/CNAB240/baixa"_s, geracao);
    semLayout->LayoutRemessa.Layout = u"CNAB400"_s;
    EXPECT_FALSE(semLayout->GerarRemessa());
    EXPECT_EQ(semLayout->ErroTexto, u"Layout de remessa CNAB400 não disponível para o banco 033."_s);
}

// Every case under data/retorno/<bank>/<layout>: a paid title with fee and interest, a
// rejection with its reasons, a write-off confirmation, an unknown record, a header of another
// bank, a truncated line, an empty file.
TEST(Cnab, RetornoPorBancoELayout)
{
    int casos = 0;
    QDirIterator it(PastaDadosTeste() + u"/retorno"_s, {u"input.ret"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString arquivo = it.next();
        const QDir caso = QFileInfo(arquivo).dir();
        SCOPED_TRACE(arquivo.toStdString());
        auto conta = contaDe(lerObjeto(caso.filePath(u"../../conta.json"_s)));
        // absolutePath is the case folder, its dir() is the layout folder, and dirName gives for
        // instance CNAB240.
        const QString layout = QFileInfo(caso.absolutePath()).dir().dirName();
        QJsonObject obtido;
        try {
            // The bare name is passed instead of the path because warnings and errors quote it,
            // and the expected texts must not depend on where the data folder is.
            const TCnab::TRetornoLido lido = TCnab::LerRetorno(*conta, layout, lerArquivo(arquivo), u"input.ret"_s);
            QJsonArray itens;
            for (const TOcorrenciaCobranca& o : lido.Itens)
                itens.append(itemJson(o));
            obtido = QJsonObject{{u"itens"_s, itens}, {u"avisos"_s, QJsonArray::fromStringList(lido.Avisos)}};
        } catch (const ECobranca& e) {
            // A refusal becomes the result of the case too, so one expected.json holds either
            // items with warnings or an error.
            obtido = QJsonObject{{u"erro"_s, e.message()}};
        }
        const QString esperado = caso.filePath(u"expected.json"_s);
        if (gravarEsperados() && !QFile::exists(esperado))
            gravar(esperado, QJsonDocument(obtido).toJson());
        // The expected file is parsed and written out again, so its indentation and key order do
        // not matter. A missing one reads as an empty object and fails the case.
        EXPECT_EQ(QJsonDocument(obtido).toJson().toStdString(),
                  QJsonDocument(lerObjeto(esperado)).toJson().toStdString());
        ++casos;
    }
    EXPECT_GE(casos, 30);
}

// A return the bank would make of a CNAB 240 remittance (segment T of each P, U after it) reads
// back the documents' bank numbers and titles, with the engine's marker.
TEST(Cnab, RetornoDaRemessaDevolveOsNumeros)
{
    for (const QString& banco : {u"001"_s, u"033"_s, u"085"_s, u"104"_s, u"748"_s}) {
        SCOPED_TRACE(banco.toStdString());
        QDateTime geracao;
        auto conta = remessaDe(PastaDadosTeste() + u"/remessa/%1/CNAB240/entradas"_s.arg(banco), geracao);
        const TCnab::TArquivoRemessa remessa = TCnab::GerarRemessa(*conta, geracao);
        const QByteArray retorno = RetornoDeRemessa240(remessa.Conteudo, "02");
        const TCnab::TRetornoLido lido = TCnab::LerRetorno(*conta, u"CNAB240"_s, retorno, u"volta.ret"_s);
        // This stops the test on a different count, as the loop below indexes both lists with the
        // same i.
        ASSERT_EQ(lido.Itens.size(), conta->Documentos.size());
        for (size_t i = 0; i < lido.Itens.size(); ++i) {
            const TDocumentoCobranca& d = conta->Documentos[i];
            // For bank 104 the return gives 17 characters of the number while the document holds a
            // longer one, so the tail is cut off before comparing.
            EXPECT_EQ(lido.Itens[i].NossoNumero, banco == u"104"_s ? d.NossoNumero.left(17) : d.NossoNumero);
            EXPECT_EQ(lido.Itens[i].NumeroDocumento, d.NumeroBoleto);
            EXPECT_EQ(lido.Itens[i].Marcador, u"1"_s);
            EXPECT_EQ(lido.Itens[i].ValorTitulo, d.Valor);
            EXPECT_EQ(lido.Itens[i].DataVencimento, d.DataVencimento);
            EXPECT_EQ(lido.Itens[i].TipoOcorrencia, u"entrada"_s);
        }
    }
}

// A lot holds at most 99 999 records: the 33 334th title of three segments opens the second lot,
// and the trailers count each lot and the whole file.
TEST(Cnab, RemessaLongaEmDoisLotes)
{
    QDateTime geracao;
    auto conta = remessaDe(PastaDadosTeste() + u"/remessa/104/CNAB240/sequencial"_s, geracao);
    // A copy, not a reference: the list is cleared in the next statement and then grows by
    // thousands of documents.
    const TDocumentoCobranca modelo = conta->Documentos.front();
    conta->Documentos.clear();
    for (int i = 1; i <= 33334; ++i) {
        TDocumentoCobranca& d = conta->AdicionarDocumento();
        d = modelo;
        d.NumeroBoleto = QString::number(i);
    }
    const QList<QByteArray> linhas = TCnab::GerarRemessa(*conta, geracao).Conteudo.split('\n');
    QList<QByteArray> lotes, trailers;
    for (const QByteArray& l : linhas) {
        // Index 7 is the record type, 1 for a lot header and 5 for a lot trailer; the lot number
        // takes the four characters from index 3. The size check also passes over the empty piece
        // after the last line break.
        if (l.size() > 8 && l[7] == '1')
            lotes << l.mid(3, 4);
        if (l.size() > 8 && l[7] == '5')
            trailers << l.mid(3, 4) + ' ' + l.mid(17, 6);
    }
    EXPECT_EQ(lotes, (QList<QByteArray>{"0001", "0002"}));
    // The first lot holds 33 333 titles × 3 = 99 999 detail records, and its trailer adds header
    // and trailer: 100 001. The one title left gives 3 + 2 = 5.
    EXPECT_EQ(trailers, (QList<QByteArray>{"0001 100001", "0002 000005"}));
    // The last piece of the split is empty, so the file trailer is the one before it. Its total is
    // 100 001 + 5 plus the file's own header and trailer, 100 008.
    EXPECT_EQ(linhas[linhas.size() - 2].mid(17, 12), QByteArray("000002100008")); // two lots, 100 008 records
}

// The account object reads the file of its return layout: the titles and the notices of a
// good file; the reason and no titles for a missing or malformed one.
TEST(Cnab, ContaLeRetornoDaPasta)
{
    const QString base = PastaDadosTeste() + u"/retorno/001/CNAB240/"_s;
    auto conta = contaDe(lerObjeto(base + u"../conta.json"_s));
    conta->LayoutRetorno.Layout = u"CNAB240"_s;
    conta->LayoutRetorno.Diretorio = base + u"registro-desconhecido"_s;
    conta->LayoutRetorno.NomeArquivo = u"input.ret"_s;
    ASSERT_TRUE(conta->LerRetorno()) << conta->ErroTexto.toStdString();
    EXPECT_EQ(conta->Ocorrencias.size(), size_t(2));
    EXPECT_EQ(conta->Avisos, QStringList{u"input.ret, linha 7: segmento \"Y\" ignorado."_s});

    conta->LayoutRetorno.Diretorio = base + u"linha-truncada"_s;
    EXPECT_FALSE(conta->LerRetorno());
    // The same account object read a good file just before, so this checks that its titles do not
    // survive a failed read.
    EXPECT_TRUE(conta->Ocorrencias.empty());
    EXPECT_EQ(conta->ErroTexto, u"Arquivo de retorno inválido: input.ret, linha 4: a linha tem 200 posições em vez de 240."_s);

    conta->LayoutRetorno.NomeArquivo = u"falta.ret"_s;
    EXPECT_FALSE(conta->LerRetorno());
    EXPECT_EQ(conta->ErroTexto, u"O arquivo de retorno informado não foi encontrado."_s);

    // A file of another account's agreement.
    conta->Configuracao[2] = u"7654321"_s;
    conta->LayoutRetorno.Diretorio = base + u"liquidacao"_s;
    conta->LayoutRetorno.NomeArquivo = u"input.ret"_s;
    EXPECT_FALSE(conta->LerRetorno());
    EXPECT_TRUE(conta->ErroTexto.endsWith(u"linha 1: convênio 001234567001417019 não é o da conta."_s))
        << conta->ErroTexto.toStdString();
}
