// The "UTM settings..." dialog: whether the traverse is computed on the UTM grid, how the scale
// factor is obtained (from a mean elevation above mean sea level, or a constant), and the datum
// and ellipsoid. It holds the program's datum and ellipsoid table, the only source of the
// ellipsoid constants that the computation later reads from the datum record.
#pragma once

#include "engine/datamanager.h"

#include <QDialog>
#include <QStringList>

#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

using TNameArray = QStringList;
using TEllipsoidArray = std::vector<double>;

// The datum table: index = position in both combo boxes. The last row, "User defined", takes
// its numbers from the user or from a loaded datum record.
inline constexpr int UserDefinedDatum = 2;

class TfrmUTM : public QDialog {
    Q_OBJECT
public:
    explicit TfrmUTM(QWidget *owner = nullptr);

    // The whole round as the main window runs it: the datum record into DatumInfo, the settings
    // into the controls, the dialog shown modally, and after OK both records taken back. Sets
    // modified when a record taken back differs from what it was; Cancel, Esc and the close box
    // leave all three as they were. True after OK.
    bool EditUTMSettings(TUTMSettings &settings, TDatumInfo &datum, bool &modified);

    // Puts the settings and the current datum (DatumIndex, DatumInfo) into the controls.
    void LoadUTMSettings(const TUTMSettings &settings);
    // Reads the controls into the dialog's copy and copies the whole record out. False, with
    // a message naming the field and nothing changed, when the edit of the chosen scale-factor
    // source does not hold a number.
    bool StoreUTMSettings(TUTMSettings &settings);
    // Takes a datum record; an index outside the table is taken as "User defined" with the
    // record's own numbers.
    void SetDatum(const TDatumInfo &datum);

    TNameArray DatumNames;
    TNameArray EllipsoidNames;
    TEllipsoidArray SemiMajorAxes;
    TEllipsoidArray InvFlattenings;
    TUTMSettings UTMSettings{};
    TDatumInfo DatumInfo{};
    int DatumIndex = 0;
    // Set by OK: the caller takes the records back.
    bool Modified = false;

    QCheckBox *chkUTM = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QRadioButton *radMeanElev = nullptr;
    QRadioButton *radConstant = nullptr;
    QLineEdit *txtMeanElev = nullptr;
    QLineEdit *txtConstant = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QLabel *Label1 = nullptr; // "Datum Name : "
    QLabel *Label2 = nullptr; // "Ellipsoid : "
    QComboBox *cmbDatum = nullptr;
    QComboBox *cmbEllipsoid = nullptr;
    QGroupBox *GroupBox3 = nullptr;
    QLabel *Label3 = nullptr; // "Semi major axis (a) : "
    QLabel *Label4 = nullptr; // "Flattening (1/f) : "
    QLineEdit *txtSemi = nullptr;
    QLineEdit *txtFlat = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdApply = nullptr;

public slots:
    void cmdOKClick();
    void cmdCancelClick();
    // Stores the datum; false (nothing stored) when an edit is refused.
    bool cmdApplyClick();
    void cmbDatumChange(int index);
    void chkUTMClick();
    void EnableApply();

protected:
    // Every showing reloads the controls from the dialog's records.
    void showEvent(QShowEvent *event) override;
    // Esc and the close box cancel.
    void reject() override;

private:
    struct EditValues {
        double MeanElevation = 0;
        double ScaleFactor = 1.0;
        double SemiMajorAxis = 0;
        double InvFlattening = 0;
    };
    // Reads every edit whose number is stored; on the first one refused, says which and why,
    // puts the focus there and returns false.
    bool ReadEdits(EditValues &values);
    // The number in an edit: the value it was filled with while its text is unchanged, the
    // blank value for a blank text when there is one, else the text as a number. A text that
    // is not a number is refused with a message naming the field and giving example, a number
    // of the field's own kind.
    bool ReadNumber(QLineEdit *edit, const QString &field, const QString &example, double shownValue,
                    std::optional<double> blankValue, double &value);
    void ShowEllipsoidRow(int index);
    void SetScaleControlsEnabled(bool enabled);
    void ApplySystemColors();
};
