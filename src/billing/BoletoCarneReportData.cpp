/*
 * Holds payment slips in a memory dataset and lays them out either one to a page, with delivery
 * protocol and receipt, or as the narrow slips of a carnê. TDmBoleto creates the rows and fills in
 * people and logo; TCobrancaImpressao picks the report and gives it the dataset. SetDataSet builds
 * the layout a single time, with field placeholders in the texts. What differs by row beyond text,
 * namely logo, bar code, PIX code and their visibility, is settled by OnBeforePrint handlers that
 * read the current row of FBoletos, so that dataset must outlive the report.
 */
#include "billing/BoletoCarneReportData.h"

#include "billing/BoletoUtils.h"
#include "billing/ImagemBoletoData.h"
#include "data/StringUtils.h"
#include "data/ValidationError.h"
#include "registers/PessoaDataClient.h"
#include "platform/ClientDataSet.h"
#include "platform/Field.h"
#include "platform/Relatorio.h"
#include "platform/RelatorioBanda.h"
#include "platform/RelatorioImagem.h"
#include "platform/RelatorioLinha.h"
#include "platform/RelatorioMemo.h"
#include "platform/RelatorioPagina.h"

#include <QImage>
#include <QPainter>
#include <variant>

using namespace Qt::StringLiterals;

TDmBoleto::TDmBoleto() : cdsBoletos(std::make_unique<TClientDataSet>())
{
    using T = TFieldType;
    // One row of the field table below. The size matters for texts; dates, currency, the logo and
    // QRCODE pass 0.
    struct Campo
    {
        const char* nome;
        T tipo;
        int tamanho;
    };
    for (const Campo& c : std::initializer_list<Campo>{
             {"BANCO", T::ftString, 100}, {"CEDENTE", T::ftString, 100}, {"VENCIMENTO", T::ftDate, 0},
             {"VALOR", T::ftCurrency, 0}, {"EMISSAO", T::ftDate, 0}, {"CODIGO_CEDENTE", T::ftString, 100},
             {"NOSSO_NUMERO", T::ftString, 100}, {"NOME_SACADO", T::ftString, 100}, {"CPF_CNPJ_SACADO", T::ftString, 18},
             {"CPF_CNPJ_CEDENTE", T::ftString, 18}, {"ENDERECO_COMPLETO_CEDENTE", T::ftString, 100},
             {"NUMERO_DOCUMENTO", T::ftString, 100}, {"ENDERECO_SACADO", T::ftString, 100},
             {"BAIRRO_SACADO", T::ftString, 100}, {"CIDADE_SACADO", T::ftString, 100}, {"UF_SACADO", T::ftString, 100},
             {"CEP_SACADO", T::ftString, 9}, {"BANCO_COM_DIGITO", T::ftString, 100},
             {"LINHA_DIGITAVEL", T::ftString, 100}, {"LOCAL_PAGAMENTO", T::ftString, 200},
             {"CARTEIRA", T::ftString, 100}, {"ESPECIE_DOC", T::ftString, 100}, {"ESPECIE", T::ftString, 100},
             {"ACEITE", T::ftString, 100}, {"CODIGO_BARRAS", T::ftString, 100}, {"MENSAGEM", T::ftMemo, 1000},
             {"INSTRUCAO", T::ftMemo, 1000}, {"EMAIL", T::ftString, 150}, {"LOGO", T::ftBlob, 0},
             {"AVALISTA", T::ftString, 100}, {"AVALISTA_DOCUMENTO", T::ftString, 18}, {"BANCO_CONTA", T::ftString, 5},
             {"QRCODE", T::ftMemo, 0}})
        cdsBoletos->CreateField(QString::fromLatin1(c.nome), c.tipo, c.tamanho);
    // The fields must exist before the dataset is created from them.
    cdsBoletos->CreateDataSet();
    // Slips come out by due date, whatever order they were added in.
    cdsBoletos->setIndexFieldNames(u"VENCIMENTO"_s);
    // The usual place of payment is set as the row is born, so code filling the row can still
    // replace it.
    cdsBoletos->OnNewRecord = [this](TDataSet&) {
        cdsBoletos->FieldByName(u"LOCAL_PAGAMENTO"_s).setAsString(LocalPagamentoPadrao);
    };
    // The logo waits until the post because its lookup needs the bank fields, which are filled
    // after the row is created.
    cdsBoletos->BeforePost = [this](TDataSet&) { aplicarLogo(); };
}

TDmBoleto::~TDmBoleto() = default;

// Writes the payer into the current row, which must be open for editing. The other fields are
// written even when the person has them empty, so data of an earlier payer does not remain.
void TDmBoleto::PreencherSacado(const TDmPessoaClient& p)
{
    const auto set = [this](const char* campo, const QString& v) { cdsBoletos->FieldByName(QString::fromLatin1(campo)).setAsString(v); };
    // A person without a name keeps the name already in the row.
    if (!p.RazaoSocialOuNome().trimmed().isEmpty())
        set("NOME_SACADO", p.RazaoSocialOuNome().trimmed());
    set("CPF_CNPJ_SACADO", TStringUtils::FormatarCPFCNPJ(p.Documento().trimmed()));
    set("ENDERECO_SACADO", p.LogradouroNumeroComplemento());
    set("BAIRRO_SACADO", p.Bairro());
    set("CIDADE_SACADO", p.Cidade());
    set("UF_SACADO", p.UF());
    set("CEP_SACADO", TStringUtils::FormatarCEP(p.CEPSemMascara()));
}

// The beneficiary's counterpart of PreencherSacado, with the same rule for an empty name; here the
// address goes into one field as a whole.
void TDmBoleto::PreencherCedente(const TDmPessoaClient& p)
{
    const auto set = [this](const char* campo, const QString& v) { cdsBoletos->FieldByName(QString::fromLatin1(campo)).setAsString(v); };
    if (!p.RazaoSocialOuNome().trimmed().isEmpty())
        set("CEDENTE", p.RazaoSocialOuNome().trimmed());
    set("CPF_CNPJ_CEDENTE", TStringUtils::FormatarCPFCNPJ(p.Documento().trimmed()));
    set("ENDERECO_COMPLETO_CEDENTE", p.EnderecoCompleto());
}

// Runs before each post. Without an image source, or with no logo for the bank, the row keeps its
// bank name.
void TDmBoleto::aplicarLogo()
{
    if (!FImagemBoleto)
        return;
    TField& logo = cdsBoletos->FieldByName(u"LOGO"_s);
    // The bank's number is the first three characters: "123-4" gives "123". The account's bank is
    // tried first, the printed code second.
    QByteArray imagem = FImagemBoleto->ObterLogoBanco(cdsBoletos->FieldByName(u"BANCO_CONTA"_s).AsString().left(3));
    if (imagem.isEmpty())
        imagem = FImagemBoleto->ObterLogoBanco(cdsBoletos->FieldByName(u"BANCO_COM_DIGITO"_s).AsString().left(3));
    if (imagem.isEmpty())
        return;
    // The layouts draw name and logo in the same place, so a row that has a logo must lose its
    // name or both would overlap.
    cdsBoletos->FieldByName(u"BANCO"_s).setAsString(QString());
    logo.setAsBytes(imagem);
}

namespace {

const QString fonte = u"DejaVu Sans"_s;

// Base of every text in the layouts. It returns the object so that the caller can change
// alignment, border or wrapping, which is on by default.
TRelatorioMemo* memo(TRelatorioBanda& b, double x, double y, double w, double h, const QString& texto, double pontos,
                     bool negrito = false)
{
    auto* m = b.Adicionar<TRelatorioMemo>();
    m->Esquerda = x;
    m->Topo = y;
    m->Largura = w;
    m->Altura = h;
    m->setTexto(texto);
    m->Fonte = QFont(fonte);
    m->Fonte.setPointSizeF(pontos);
    m->Fonte.setBold(negrito);
    m->QuebraLinha = true;
    return m;
}

// A bordered box with its caption above its value.
TRelatorioMemo* caixa(TRelatorioBanda& b, double x, double y, double w, double h, const QString& titulo,
                      const QString& valor, bool direita = false)
{
    // The frame is an empty text of its own, with caption and value laid over it. The value object
    // is what gets returned, so changing its width or alignment later leaves the frame as drawn.
    auto* borda = memo(b, x, y, w, h, QString(), 5);
    borda->Borda.Lados = TRelatorioBorda::Todos;
    borda->Borda.Espessura = 0.15;
    // Boxes narrower than 25 get a smaller caption, which is also kept on one line; otherwise a
    // long one would run into the value.
    auto* t = memo(b, x, y, w, 3, titulo, w < 25 ? 4.2 : 5);
    t->QuebraLinha = false;
    auto* v = memo(b, x, y + 2.8, w, h - 2.8, valor, 7.5);
    if (direita)
        v->AlinhamentoH = TRelatorioAlinhamentoH::Direita;
    return v;
}

// A dashed line of no height that marks where the paper is cut.
void corte(TRelatorioBanda& b, double x, double y, double w)
{
    auto* l = b.Adicionar<TRelatorioLinha>();
    l->Esquerda = x;
    l->Topo = y;
    l->Largura = w;
    l->Altura = 0;
    l->Estilo = Qt::DashLine;
}

// The list holds the widths of bars and spaces in turn, beginning with a bar, so even positions
// are painted and odd ones just advance x. Widths 1, 1, 3 give an image 20 pixels wide: black from
// 0 to 3, white from 4 to 7, black from 8 to 19.
std::shared_ptr<const QImage> imagemBarras(const QString& codigo)
{
    const std::vector<int> barras = TBoletoUtils::BarrasInterleaved2de5(codigo);
    int total = 0;
    for (int u : barras)
        total += u;
    constexpr int px = 4; // pixels per narrow unit
    auto img = std::make_shared<QImage>(total * px, 60, QImage::Format_RGB32);
    img->fill(Qt::white);
    QPainter p(img.get());
    int x = 0;
    for (size_t i = 0; i < barras.size(); ++i) {
        if (i % 2 == 0)
            p.fillRect(x, 0, barras[i] * px, img->height(), Qt::black);
        x += barras[i] * px;
    }
    return img;
}

// Draws the matrix with four white modules on each side, which readers need to find the code. With
// 21 modules the side is (21 + 8) * 8 = 232 pixels, and the first module starts at pixel 32.
std::shared_ptr<const QImage> imagemModulos(const std::vector<std::vector<bool>>& Modulos)
{
    constexpr int px = 8;     // pixels per module
    constexpr int margem = 4; // the quiet zone, in modules
    const int lado = (int(Modulos.size()) + 2 * margem) * px;
    auto img = std::make_shared<QImage>(lado, lado, QImage::Format_RGB32);
    img->fill(Qt::white);
    QPainter p(img.get());
    for (size_t y = 0; y < Modulos.size(); ++y)
        for (size_t x = 0; x < Modulos[y].size(); ++x)
            if (Modulos[y][x])
                p.fillRect((int(x) + margem) * px, (int(y) + margem) * px, px, px, Qt::black);
    return img;
}

// The placeholder the report replaces row by row: campo("CEDENTE") gives [Boletos."CEDENTE"]. The
// name Boletos must stay equal to the one registered in SetDataSet and set on the band in
// NovaBanda.
const QString campo(const char* nome) { return u"[Boletos.\"%1\"]"_s.arg(QString::fromLatin1(nome)); }

} // namespace

TDmBaseBoletoCarne::TDmBaseBoletoCarne(QObject* owner) : TCustomDmReport(owner) {}

// Null when there is no dataset, the row has no logo or its bytes are not an image; Logo then
// hides the picture.
std::shared_ptr<const QImage> TDmBaseBoletoCarne::imagemLogo()
{
    const QByteArray logo = FBoletos ? FBoletos->FieldByName(u"LOGO"_s).AsBytes() : QByteArray();
    if (logo.isEmpty())
        return nullptr;
    // The slips of a run share their bank: decoded once.
    if (logo != FLogoAtual) {
        // The bytes are remembered even when they cannot be decoded, so a bad image is tried once
        // and not again for each slip.
        FLogoAtual = logo;
        QImage img = QImage::fromData(logo);
        FImagemLogoAtual = img.isNull() ? nullptr : std::make_shared<const QImage>(std::move(img));
    }
    return FImagemLogoAtual;
}

// Builds the picture anew for the current row; a payload that is empty or just spaces gives null,
// and the slip prints without a code.
std::shared_ptr<const QImage> TDmBaseBoletoCarne::imagemQRCode()
{
    const QString payload = FBoletos ? FBoletos->FieldByName(u"QRCODE"_s).AsString().trimmed() : QString();
    return payload.isEmpty() ? nullptr : imagemModulos(TBoletoUtils::ModulosQRCode(payload));
}

// Meant to be laid over the bank's name in the same rectangle, slightly inset. The handler decides
// for each row: with no picture the object is hidden and the name beneath shows.
void TDmBaseBoletoCarne::Logo(TRelatorioBanda& b, double x, double y, double w, double h)
{
    auto* logo = b.Adicionar<TRelatorioImagem>();
    logo->Esquerda = x;
    logo->Topo = y + 0.3;
    logo->Largura = w - 1;
    logo->Altura = h - 0.6;
    logo->ModoAjuste = TRelatorioImagem::Ajuste::Proporcional;
    logo->OnBeforePrint = [this](TRelatorioObjeto& o) {
        auto& img = static_cast<TRelatorioImagem&>(o);
        img.Imagem = imagemLogo();
        img.Visivel = img.Imagem != nullptr;
    };
}

// Must be called before printing, since it builds the whole layout. MontarLayout belongs to the
// descendant, so this cannot run from the base constructor.
void TDmBaseBoletoCarne::SetDataSet(TClientDataSet* Boletos)
{
    FBoletos = Boletos;
    AdicionarDataSetRelatorio(u"Boletos"_s)->setDataSet(Boletos);
    // The old layout goes first; otherwise a second call would add its bands to those already
    // there.
    Report().LimparLayout();
    Report().Nome = NomeImpressao();
    MontarLayout();
}

void TDmBaseBoletoCarne::ConfigurarDados()
{
    TCustomDmReport::ConfigurarDados();
    // The recipient comes from the row the dataset stands on. With no rows, what the base class
    // configured stays.
    if (FBoletos && FBoletos->Active() && !FBoletos->IsEmpty()) {
        DefinirEnderecoEmail(FBoletos->FieldByName(u"EMAIL"_s).AsString());
        DefinirNomeEmail(FBoletos->FieldByName(u"NOME_SACADO"_s).AsString());
    }
}

// Answers [VALOR_BOLETO] itself, so that the amount has the same form in both layouts; other names
// go to the base class.
void TDmBaseBoletoCarne::ReportGetValue(const QString& VarName, QVariant& Value)
{
    if (FBoletos && VarName.compare(u"VALOR_BOLETO"_s, Qt::CaseInsensitive) == 0) {
        // Rounding comes before the division, so no fraction of a cent is cut off. The rest is
        // integer arithmetic: 1234.5 becomes 123450 cents and prints as "1234,50", without a
        // thousands separator. The padding to two digits turns 5 cents into "0,05" and not "0,5".
        const Currency v = FBoletos->FieldByName(u"VALOR"_s).AsCurrency().roundToCents();
        const qint64 centavos = v.raw() / (Currency::Scale / 100);
        Value = u"%1,%2"_s.arg(centavos / 100).arg(centavos % 100, 2, 10, QLatin1Char('0'));
        return;
    }
    TCustomDmReport::ReportGetValue(VarName, Value);
}

TRelatorioBanda& TDmBaseBoletoCarne::NovaBanda(double Altura, bool NovaPagina)
{
    // Uses the first page if the layout already made one, which is how the carnê gets its own
    // margins.
    TRelatorioPagina* pagina = Report().Paginas.empty() ? Report().AdicionarPagina(u"Page1"_s) : Report().Paginas.front().get();
    auto banda = std::make_unique<TRelatorioBanda>(TRelatorioTipoBanda::Dados);
    banda->Nome = u"MasterData1"_s;
    banda->NomeDataSet = u"Boletos"_s;
    banda->Altura = Altura;
    banda->NovaPagina = NovaPagina;
    // The reference is taken before ownership moves to the page; it stays valid because the band
    // itself does not move.
    TRelatorioBanda& r = *banda;
    pagina->Dados.push_back(std::move(banda));
    return r;
}

// Draws the compensation slip with its top left corner at x, y and returns the height used. A
// width under 180 selects the compact form of the carnê. The fixed parts add up to 72.5, so with
// the instructions the slip is 92.5 high in the compact form and 102.5 in the wide one.
double TDmBaseBoletoCarne::FichaCompensacao(TRelatorioBanda& b, double x, double y, double w, const QString& Autenticacao)
{
    const double dir = 42;        // the right-hand column
    // A width of 190 leaves 148 for the left-hand boxes, and the carnê's 145 leaves 103.
    const double esq = w - dir;   // the left-hand boxes
    const double y0 = y;
    const double nome = w < 180 ? 28 : 38; // the typeable line needs the room on a carnê
    // Name and logo share this rectangle; aplicarLogo has blanked the name of rows with a logo.
    memo(b, x, y, nome, 7, campo("BANCO"), 8, true);
    Logo(b, x, y, nome, 7);
    auto* codigo = memo(b, x + nome, y, 18, 7, campo("BANCO_COM_DIGITO"), 12, true);
    codigo->AlinhamentoH = TRelatorioAlinhamentoH::Centro;
    codigo->Borda.Lados = TRelatorioBorda::Esquerda | TRelatorioBorda::Direita;
    // Takes what is left beside name and code: 134 at full width, 99 on a carnê, hence the smaller
    // type there. It must not wrap, as the payer types it as one line.
    auto* linha = memo(b, x + nome + 18, y + 1, w - nome - 18, 6, campo("LINHA_DIGITAVEL"), w < 180 ? 7.5 : 9.5, true);
    linha->AlinhamentoH = TRelatorioAlinhamentoH::Direita;
    linha->QuebraLinha = false;
    y += 7;
    caixa(b, x, y, esq, 8, u"Local de Pagamento"_s, campo("LOCAL_PAGAMENTO"));
    caixa(b, x + esq, y, dir, 8, u"Vencimento"_s, campo("VENCIMENTO"), true);
    y += 8;
    caixa(b, x, y, esq, 11, u"Beneficiário"_s,
          campo("CEDENTE") + u" - CPF/CNPJ: "_s + campo("CPF_CNPJ_CEDENTE") + u"\n"_s + campo("ENDERECO_COMPLETO_CEDENTE"));
    caixa(b, x + esq, y, dir, 11, u"Agência / Código Beneficiário"_s, campo("CODIGO_CEDENTE"), true);
    y += 11;
    // Five equal boxes to a row: 29.6 each at full width, 20.6 on a carnê, where caixa switches to
    // the smaller caption.
    const double q = esq / 5;
    caixa(b, x, y, q, 8, u"Data do Documento"_s, campo("EMISSAO"));
    caixa(b, x + q, y, q, 8, u"Número do Documento"_s, campo("NUMERO_DOCUMENTO"));
    caixa(b, x + 2 * q, y, q, 8, u"Espécie Documento"_s, campo("ESPECIE_DOC"));
    caixa(b, x + 3 * q, y, q, 8, u"Aceite"_s, campo("ACEITE"));
    caixa(b, x + 4 * q, y, q, 8, u"Data do Processamento"_s, campo("EMISSAO"));
    caixa(b, x + esq, y, dir, 8, u"Nosso Número"_s, campo("NOSSO_NUMERO"), true);
    y += 8;
    caixa(b, x, y, q, 8, u"Uso do Banco"_s, QString());
    caixa(b, x + q, y, q, 8, u"Carteira"_s, campo("CARTEIRA"));
    caixa(b, x + 2 * q, y, q, 8, u"Espécie"_s, campo("ESPECIE"));
    caixa(b, x + 3 * q, y, q, 8, u"Quantidade"_s, QString());
    caixa(b, x + 4 * q, y, q, 8, u"x Valor"_s, QString());
    caixa(b, x + esq, y, dir, 8, u"(=) Valor do Documento"_s, u"[VALOR_BOLETO]"_s, true);
    y += 8;
    // The narrow slip of a carnê gives its instructions less height to fit three to a page.
    const double instrucoes = w < 180 ? 20 : 30;
    // caixa returns the value text, so the handler set further down narrows the instructions while
    // their frame keeps the full width.
    auto* instrucao = caixa(b, x, y, esq, instrucoes, u"Instruções (Texto de responsabilidade do Beneficiário)"_s,
                            campo("INSTRUCAO"));
    // The PIX code at the right of the instructions, its caption beside it; without one the
    // instructions take the whole width.
    const double qr = instrucoes - 3.5;
    // On a carnê the code measures 16.5 and starts at 86, the caption takes 76.5 to 86, and the
    // instructions end at 75.5, all counted from the left edge of the slip.
    auto* pix = b.Adicionar<TRelatorioImagem>(u"QRCodePix"_s);
    pix->Esquerda = x + esq - qr - 0.5;
    pix->Topo = y + 3;
    pix->Largura = qr;
    pix->Altura = qr;
    pix->ModoAjuste = TRelatorioImagem::Ajuste::Proporcional;
    auto* legenda = memo(b, x + esq - qr - 10, y + 3, 9.5, 8, u"Pague com o Pix"_s, 5.5, true);
    legenda->AlinhamentoH = TRelatorioAlinhamentoH::Direita;
    const auto comPix = [this] { return FBoletos && !FBoletos->FieldByName(u"QRCODE"_s).AsString().trimmed().isEmpty(); };
    // Sets the width in both cases because the same object prints every row: without the second
    // value, a slip with no code would keep the narrow width of the one before. The sizes are
    // captured by value, since this method has long returned when the handler runs.
    instrucao->OnBeforePrint = [comPix, esq, qr](TRelatorioObjeto& o) { o.Largura = comPix() ? esq - qr - 11 : esq; };
    legenda->OnBeforePrint = [comPix](TRelatorioObjeto& o) { o.Visivel = comPix(); };
    // Decides by the picture itself, so the frame of an absent code leaves no trace on the slip.
    pix->OnBeforePrint = [this](TRelatorioObjeto& o) {
        auto& img = static_cast<TRelatorioImagem&>(o);
        img.Imagem = imagemQRCode();
        img.Visivel = img.Imagem != nullptr;
    };
    const QStringList caixas = {u"(-) Desconto"_s, u"(-) Outras Deduções / Abatimentos"_s, u"(+) Mora / Multa / Juros"_s,
                                u"(+) Outros Acréscimos"_s, u"(=) Valor Cobrado"_s};
    // The five boxes divide the height of the instructions, so both columns end level: 6 each at
    // full width, 4 on a carnê.
    for (int i = 0; i < caixas.size(); ++i)
        caixa(b, x + esq, y + i * instrucoes / 5, dir, instrucoes / 5, caixas[i], QString());
    y += instrucoes;
    caixa(b, x, y, w, 15, u"Pagador"_s,
          campo("NOME_SACADO") + u" - CPF / CNPJ do Pagador: "_s + campo("CPF_CNPJ_SACADO") + u"\n"_s +
              campo("ENDERECO_SACADO") + u" - "_s + campo("BAIRRO_SACADO") + u"\n"_s + campo("CEP_SACADO") + u" "_s +
              campo("CIDADE_SACADO") + u" - "_s + campo("UF_SACADO"));
    // Lies inside the bottom of the payer's box, from 12 to 15 of its 15.
    memo(b, x + 1, y + 12, w - 2, 3, u"Sacador / Avalista: "_s + campo("AVALISTA") + u" "_s + campo("AVALISTA_DOCUMENTO"), 5.5);
    y += 15.5;
    auto* barras = b.Adicionar<TRelatorioImagem>(u"CodigoBarras"_s);
    barras->Esquerda = x + 1;
    barras->Topo = y + 1;
    barras->Largura = 103;
    barras->Altura = 13;
    // Stretched, not kept in proportion: the bars fill 103 by 13 whatever the pixel size of the
    // picture from imagemBarras.
    barras->ModoAjuste = TRelatorioImagem::Ajuste::Esticar;
    barras->OnBeforePrint = [this](TRelatorioObjeto& o) {
        const QString codigo = FBoletos ? FBoletos->FieldByName(u"CODIGO_BARRAS"_s).AsString() : QString();
        auto& img = static_cast<TRelatorioImagem&>(o);
        // Without a code the picture is emptied, so the bars of the previous row are not printed
        // again.
        img.Imagem = codigo.isEmpty() ? nullptr : imagemBarras(codigo);
    };
    auto* aut = memo(b, x + 106, y, w - 106, 8, Autenticacao, 6);
    aut->AlinhamentoH = TRelatorioAlinhamentoH::Direita;
    y += 15;
    return y - y0;
}

// One slip fills one page. A running y places the parts from top to bottom: protocol from 0,
// address from 43, receipt from 62 and compensation slip from 134 to 236.5, inside the band's 277.
// A change in one height moves all that follows and must still fit.
void TDmBoletoReport::MontarLayout()
{
    TRelatorioBanda& b = NovaBanda(277, true);
    const double w = 190;
    // The bank's header of a part: logo or name, code, and the part's title at the right.
    const auto cabecalho = [&](double y, const QString& Titulo) {
        // The same measures as the header in FichaCompensacao at full width, so the parts of the
        // page line up.
        memo(b, 0, y, 38, 7, campo("BANCO"), 8, true);
        Logo(b, 0, y, 38, 7);
        auto* codigo = memo(b, 38, y, 18, 7, campo("BANCO_COM_DIGITO"), 12, true);
        codigo->AlinhamentoH = TRelatorioAlinhamentoH::Centro;
        codigo->Borda.Lados = TRelatorioBorda::Esquerda | TRelatorioBorda::Direita;
        auto* titulo = memo(b, 56, y + 1, w - 56, 6, Titulo, 9, true);
        titulo->AlinhamentoH = TRelatorioAlinhamentoH::Direita;
    };

    // The delivery protocol, signed by whoever receives the boleto.
    cabecalho(0, u"Protocolo de Entrega"_s);
    double y = 7;
    caixa(b, 0, y, 95, 8, u"Beneficiário"_s, campo("CEDENTE"));
    caixa(b, 95, y, 95, 8, u"Pagador"_s, campo("NOME_SACADO") + u" - CPF/CNPJ: "_s + campo("CPF_CNPJ_SACADO"));
    y += 8;
    const double s6 = w / 6;
    caixa(b, 0, y, s6, 8, u"Agência / Código Beneficiário"_s, campo("CODIGO_CEDENTE"));
    caixa(b, s6, y, s6, 8, u"Nosso Número"_s, campo("NOSSO_NUMERO"));
    caixa(b, 2 * s6, y, s6, 8, u"Vencimento"_s, campo("VENCIMENTO"));
    caixa(b, 3 * s6, y, s6, 8, u"Número do Documento"_s, campo("NUMERO_DOCUMENTO"));
    caixa(b, 4 * s6, y, s6, 8, u"Espécie"_s, campo("ESPECIE"));
    caixa(b, 5 * s6, y, s6, 8, u"Valor do Documento"_s, u"[VALOR_BOLETO]"_s, true);
    y += 8;
    auto* recebemos = memo(b, 0, y + 1, 44, 14, u"Recebemos o bloqueto\nde características acima"_s, 7, true);
    recebemos->Borda.Lados = TRelatorioBorda::Todos;
    recebemos->Borda.Espessura = 0.15;
    caixa(b, 44, y + 1, 30, 14, u"Data"_s, QString());
    caixa(b, 74, y + 1, 50, 14, u"Assinatura"_s, QString());
    const QStringList motivos = {u"(  ) Mudou-se"_s,     u"(  ) Recusado"_s,          u"(  ) Desconhecido"_s,
                                 u"(  ) Ausente"_s,      u"(  ) Falecido"_s,          u"(  ) Outros"_s,
                                 u"(  ) Não Procurado"_s, u"(  ) Endereço Insuficiente"_s, u"(  ) Número não existe"_s};
    // Four edges for three columns; the last one closes the third, which is 190 - 163 = 27 wide.
    const double colunas[] = {125, 145, 163, w}; // the reasons in three columns up to the right edge
    for (int i = 0; i < motivos.size(); ++i) {
        // Filled down each column before the next: reason 4 falls in column 1, second line, so at
        // x 145 and 4.5 lower than the first. Nine reasons are the limit, as a tenth would ask for
        // an edge the array does not have.
        const int c = i / 3;
        memo(b, colunas[c], y + 1.5 + (i % 3) * 4.5, colunas[c + 1] - colunas[c], 4, motivos[i], 5)->QuebraLinha = false;
    }
    y += 17;
    corte(b, 0, y, w);
    y += 3;
    // The payer's name and address, for the envelope's window.
    memo(b, 0, y, w, 15,
         campo("NOME_SACADO") + u"\n"_s + campo("ENDERECO_SACADO") + u" - "_s + campo("BAIRRO_SACADO") + u"\n"_s +
             campo("CEP_SACADO") + u" "_s + campo("CIDADE_SACADO") + u" - "_s + campo("UF_SACADO"),
         8);
    y += 16;
    corte(b, 0, y, w);
    y += 3;

    // The payer's receipt.
    cabecalho(y, u"Recibo do Pagador"_s);
    y += 7;
    // 148 and 42 repeat the column split of the compensation slip; the next row divides the 148
    // into four boxes of 37.
    caixa(b, 0, y, 148, 11, u"Beneficiário"_s,
          campo("CEDENTE") + u" - CPF/CNPJ: "_s + campo("CPF_CNPJ_CEDENTE") + u"\n"_s + campo("ENDERECO_COMPLETO_CEDENTE"));
    caixa(b, 148, y, 42, 11, u"Vencimento"_s, campo("VENCIMENTO"), true);
    y += 11;
    caixa(b, 0, y, 37, 8, u"Data de Emissão"_s, campo("EMISSAO"));
    caixa(b, 37, y, 37, 8, u"Agência / Código Beneficiário"_s, campo("CODIGO_CEDENTE"));
    caixa(b, 74, y, 37, 8, u"Nosso Número"_s, campo("NOSSO_NUMERO"));
    caixa(b, 111, y, 37, 8, u"Número do Documento"_s, campo("NUMERO_DOCUMENTO"));
    caixa(b, 148, y, 42, 8, u"Valor do Documento"_s, u"[VALOR_BOLETO]"_s, true);
    y += 8;
    const QStringList caixas = {u"(-) Desconto"_s, u"(-) Outras Deduções / Abatimentos"_s, u"(+) Mora / Multa / Juros"_s,
                                u"(+) Outros Acréscimos"_s, u"(=) Valor Cobrado"_s};
    // Five boxes of 38 fill the 190, left empty to be written in.
    for (int i = 0; i < caixas.size(); ++i)
        caixa(b, i * 38, y, 38, 8, caixas[i], QString());
    y += 8;
    caixa(b, 0, y, w, 8, u"Pagador"_s, campo("NOME_SACADO") + u" - CPF/CNPJ: "_s + campo("CPF_CNPJ_SACADO"));
    y += 8;
    // The receipt carries MENSAGEM, while the compensation slip below carries INSTRUCAO.
    caixa(b, 0, y, w, 18, u"Demonstrativo"_s, campo("MENSAGEM"));
    y += 18;
    memo(b, 0, y + 0.5, 120, 4, u"Recibo válido somente após a compensação bancária."_s, 6);
    auto* aut = memo(b, w - 80, y + 0.5, 80, 4, u"Autenticação Mecânica - Recibo do Pagador"_s, 6);
    aut->AlinhamentoH = TRelatorioAlinhamentoH::Direita;
    y += 8;
    corte(b, 0, y, w);
    y += 4;
    FichaCompensacao(b, 0, y, w, u"Autenticação Mecânica - Ficha de Compensação"_s);
}

// Lays a stub and a compensation slip side by side, several to a page.
void TDmCarneReport::MontarLayout()
{
    // The page must be made before NovaBanda, which would otherwise create one without these
    // margins.
    TRelatorioPagina* pagina = Report().AdicionarPagina(u"Page1"_s);
    pagina->Margens = QMarginsF(15, 2, 5, 0.5);
    // The band does not force a new page, so slips follow one another; three of them take 3 * 96 =
    // 288 of the height.
    TRelatorioBanda& b = NovaBanda(96, false);
    const double canhoto = 45;
    auto* banco = memo(b, 0, 0, canhoto - 2, 7, campo("BANCO_COM_DIGITO") + u" Recibo do Pagador"_s, 7, true);
    banco->QuebraLinha = false;
    double y = 7;
    // Each call places one box of the stub and moves y down by its 7, so the order of the calls is
    // the order on paper. The stub ends at 86, above the cut line at 94.
    const auto item = [&](const QString& titulo, const QString& valor, bool direita) {
        caixa(b, 0, y, canhoto - 2, 7, titulo, valor, direita);
        y += 7;
    };
    item(u"Vencimento"_s, campo("VENCIMENTO"), true);
    item(u"Nosso Número"_s, campo("NOSSO_NUMERO"), true);
    item(u"(=) Valor do Documento"_s, u"[VALOR_BOLETO]"_s, true);
    for (const QString& t : {u"(-) Desconto"_s, u"(-) Outras Deduções / Abatimentos"_s, u"(+) Mora / Multa / Juros"_s,
                             u"(+) Outros Acréscimos"_s, u"(=) Valor Cobrado"_s})
        item(t, QString(), false);
    caixa(b, 0, y, canhoto - 2, 12, u"Pagador"_s, campo("NOME_SACADO") + u"\n"_s + campo("CPF_CNPJ_SACADO"));
    y += 12;
    item(u"Número do Documento"_s, campo("NUMERO_DOCUMENTO"), false);
    auto* verso = memo(b, 0, y, canhoto - 2, 4, u"Autenticação Mecânica no Verso"_s, 5.5);
    verso->QuebraLinha = false;
    // The slip gets the 145 that the stub leaves, which puts it under the 180 limit and in its
    // compact form. At 92.5 high it ends just above the cut line.
    FichaCompensacao(b, canhoto, 0, 190 - canhoto, u"Autenticação Mecânica - Ficha de Compensação"_s);
    corte(b, 0, 94, 190);
}

// Chooses the report by type and raises for the types it has no layout for. The dataset is passed
// on by address, not copied, so it must live as long as this object.
TCobrancaImpressao::TCobrancaImpressao(TClientDataSet& DataSet, TTipoImpressaoCobranca Tipo)
{
    if (Tipo == TTipoImpressaoCobranca::ticBoleto)
        FRelatorioBoletoCarne.reset(TCustomDM::Criar<TDmBoletoReport>());
    else if (Tipo == TTipoImpressaoCobranca::ticCarne)
        FRelatorioBoletoCarne.reset(TCustomDM::Criar<TDmCarneReport>());
    else
        throw EValidationError(u"Tipo de impressão não suportada."_s);
    FRelatorioBoletoCarne->SetDataSet(&DataSet);
}

TCobrancaImpressao::~TCobrancaImpressao() = default;

void TCobrancaImpressao::ImprimirCarneBoleto() { FRelatorioBoletoCarne->Visualizar(); }

// The report returned belongs to this object and must not be used after it is gone.
TRelatorio& TCobrancaImpressao::PrepararCarneBoleto() { return FRelatorioBoletoCarne->Preparar(); }

void TCobrancaImpressao::ExportarBoleto(const QString& Arquivo) { FRelatorioBoletoCarne->ExportarPDF(Arquivo); }
