#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class ICartaoCreditoSelecao;
class QComboBox;
class TDmCartaoCredito;
class TField;

// Turns a plain combo into the choice among the holder's current (not expired) cards, shown
// masked with their ticket-card code, or the registration of a new one. The chosen card goes to
// the adapter. A record that already holds a card shows it ("view mode") with an item to choose
// another. Owned by the combo.
class TConfiguradorComboBoxCartaoCredito : public QObject
{
    Q_OBJECT

public:
    static inline const QString TextoNovoCartao = QStringLiteral("Cadastrar novo cartão");
    static inline const QString TextoSelecionarOutro = QStringLiteral("Selecionar outro cartao...");
    static inline const QString MensagemSemTitular = QStringLiteral("Titular do cartão não informado.");

    TConfiguradorComboBoxCartaoCredito(QComboBox* Combo, std::shared_ptr<ICartaoCreditoSelecao> Selecao,
                                       const QString& TextoItemNenhum);
    ~TConfiguradorComboBoxCartaoCredito() override;

    QString PessoaID() const { return FPessoaID; }
    void SetPessoaID(const QString& ID);
    // The record's brand, number and ticket-card fields (all three required).
    void ConfigurarCampos(TField* Operadora, TField* Numero, TField* CartaoPassagem);
    // Selects the holder's card of that number.
    void SelecionarCartao(const QString& Numero);
    // Selects the empty item.
    void Limpar();
    void AtualizarCartoes();
    bool CartaoNaoSelecionado() const;
    bool ModoVisualizacao() const { return FModoVisualizacao; }
    // The card id of an item; empty for the other items.
    QString CartaoID(int Indice) const { return FCartoesIndice.value(Indice); }
    int IndiceNovoCartao() const { return FIndiceNovoCartao; }
    int IndiceSelecionarCartao() const { return FIndiceSelecionarCartao; }
    TDmCartaoCredito* Cartoes() const { return FCartao.get(); }

    std::function<void()> FAfterEditValueChanged;

private:
    void reconstruirItens();
    void selecionarSemEvento(int Indice);
    void alterado();
    void cadastrarNovo();

    QPointer<QComboBox> FCombo;
    std::shared_ptr<ICartaoCreditoSelecao> FSelecao;
    QString FTextoItemNenhum;
    QHash<int, QString> FCartoesIndice;
    std::unique_ptr<TDmCartaoCredito> FCartao;
    QString FPessoaID;
    int FIndiceNenhumCartaoSelecionado = -1;
    int FIndiceNovoCartao = -1;
    int FIndiceSelecionarCartao = -1;
    bool FModoVisualizacao = false;
    bool FInicializando = false;
};
