#pragma once

#include "forms/TabelaImportacao.h"
#include "forms/ui/FormBaseDialog.h"

#include <QList>
#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TField;
class TQueryDataSet;

// The data import dialog of the lists: a CSV or XLSX file, the field each of its columns fills
// (guessed by the captions against the fields' display labels; only data and internal-calculated
// fields are offered), a preview of the first lines as they will be imported, and "Importar",
// which appends every line to the dataset or, at the first bad value, names line, column and
// reason, appends nothing and stays open.
class TFormImportarDados : public TFormBaseDialog
{
    Q_OBJECT

public:
    explicit TFormImportarDados(TQueryDataSet& dataSet, QWidget* parent = nullptr);
    ~TFormImportarDados() override;

    // Shows the dialog modally over the dataset; true when rows were appended.
    static bool Executar(TQueryDataSet& dataSet, QWidget* parent = nullptr);

    // Reads the file and guesses the mapping; raises EValidationError for a file that cannot be
    // read (the dialog keeps what it had).
    void AbrirArquivo(const QString& arquivo);
    // The field of each column of the file (nullptr: not imported).
    std::vector<TField*> Mapa() const;
    void DefinirCampo(int coluna, TField* campo);
    const QList<TField*>& CamposOferecidos() const { return m_campos; }
    const TTabelaImportacao& Tabela() const { return m_tabela; }
    int LinhasImportadas() const { return m_importadas; }

    QLineEdit* EditArquivo() const { return m_editArquivo; }
    QPushButton* ButtonProcurar() const { return m_buttonProcurar; }
    QLabel* LabelDescricao() const { return m_labelDescricao; }
    QTableWidget* TabelaMapeamento() const { return m_tabelaMapeamento; }
    QTableWidget* TabelaPrevia() const { return m_tabelaPrevia; }
    QLabel* LabelErroPrevia() const { return m_labelErroPrevia; }

    // The file chooser (tests put their own).
    static std::function<QString(QWidget* parent)>& EscolherArquivo();

    static constexpr int LinhasPrevia = 50;

protected:
    void AoConfirmar() override;

private:
    void ProcurarArquivo();
    void MontarMapeamento();
    void AtualizarPrevia();

    TQueryDataSet& m_dataSet;
    QList<TField*> m_campos;
    TTabelaImportacao m_tabela;
    int m_importadas = 0;
    QLineEdit* m_editArquivo = nullptr;
    QPushButton* m_buttonProcurar = nullptr;
    QLabel* m_labelDescricao = nullptr;
    QTableWidget* m_tabelaMapeamento = nullptr;
    QTableWidget* m_tabelaPrevia = nullptr;
    QLabel* m_labelErroPrevia = nullptr;
    std::vector<QComboBox*> m_combos;
};
