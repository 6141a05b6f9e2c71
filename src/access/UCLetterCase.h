#pragma once

#include <QValidator>

namespace kivo {

// The letter case of an edit box.
enum class TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

// Turns every typed letter to the box's letter case (normal: as typed).
class UCLetterCase : public QValidator {
    Q_OBJECT
public:
    UCLetterCase(TEditCharCase caso, QObject *parent = nullptr);
    State validate(QString &input, int &pos) const override;

    static QString aplica(const QString &texto, TEditCharCase caso);

private:
    TEditCharCase m_caso;
};

}  // namespace kivo
