// Pictures of the person picker: the persons found for a typed name, and the two rows that
// register a new person when nothing is found; the lists filled in memory.
#include "Flutuantes.h"
#include "ScreenshotRegistry.h"

#include "data/QueryDataSet.h"
#include "forms/ui/LookupComboBox.h"
#include "registers/PessoaLookupDataClient.h"
#include "registers/ui/ConfiguradorComboPesquisaPessoa.h"
#include "registers/ui/FormSelecaoPessoa.h"
#include "registers/ui/FrameSelecaoCliente.h"
#include "shell/DadosPessoa.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

// Creates the picker form and puts off filling it to a callback handed to DepoisDeExibir, because
// the focus and the open list need a form that is on screen. The callback captures the typed text
// by value, as the caller's string may be gone by then. The encontrados flag chooses between four
// sample persons and the registration rows. Both branches end with the list held open.
std::unique_ptr<QWidget> seletorPessoaTela(const QString& digitado, bool encontrados)
{
    auto tela = std::unique_ptr<TFormSelecaoPessoa>(TFormSelecaoPessoa::Criar<TFormSelecaoPessoa>());
    TFrameSelecaoCliente* frame = tela->Frame();
    DepoisDeExibir(tela.get(), [t = tela.get(), frame, digitado, encontrados] {
        TConfiguradorComboPesquisaPessoa& conf = *frame->Configurador();
        TLookupComboBox* combo = frame->Combo();
        combo->setFocus();
        if (encontrados) {
            const struct { int codigo; const char* nome; const char* razao; } pessoas[] = {
                {1042, "Mariana Costa Ribeiro", ""},
                {2318, "Mariana Lopes", ""},
                {877, "Marina Turismo", "Marina Turismo e Eventos Ltda."},
                {3105, "Ana Mariano Dias", ""},
            };
            int n = 0;
            for (const auto& p : pessoas) {
                TDadosPessoa d;
                d.Codigo = p.codigo;
                d.Nome = QString::fromUtf8(p.nome);
                d.RazaoSocial = QString::fromUtf8(p.razao);
                conf.AdicionarPessoaAoLookup(u"00000000-0000-4000-9000-%1"_s.arg(++n, 12, 10, QLatin1Char('0')), d);
            }
        } else {
            // Closing first drops what the lookup held, so that the registration rows stand alone.
            // Recarregar then has the combo read them.
            conf.PessoasLookup()->cds->Close();
            conf.AdicionarLinhasCadastro(digitado);
            combo->Recarregar();
        }
        combo->lineEdit()->setText(digitado);
        combo->lineEdit()->end(false);
        FixarListaAberta(t, combo);
        // Set a second time, so that the picture ends with the typed text and the cursor at its
        // end, whatever opening the list did to the edit.
        combo->lineEdit()->setText(digitado);
        combo->lineEdit()->end(false);
    });
    return tela;
}

} // namespace

ZINVO_SCREENSHOT(SeletorPessoaResultados, "seletor-pessoa-resultados")
{
    return seletorPessoaTela(u"Mari"_s, true);
}

ZINVO_SCREENSHOT(SeletorPessoaCadastro, "seletor-pessoa-cadastro")
{
    return seletorPessoaTela(u"Helena Vasconcelos"_s, false);
}
