// A bevelled progress bar drawn by the program itself: a framed track, a raised bar as long as
// the percentage done, and the percentage as centred text; horizontal or vertical.
#pragma once

#include <QColor>
#include <QWidget>

enum class ProgressBar3DOrientation { BarHorizontal = 0, BarVertical = 1 };

class TProgressBar3D : public QWidget {
    Q_OBJECT
public:
    explicit TProgressBar3D(QWidget *parent = nullptr);

    int MaxValue() const { return FMaxValue; }
    int MinValue() const { return FMinValue; }
    int Progress() const { return FProgress; }
    bool ShowText() const { return FShowText; }
    QColor BarColor() const { return FBarColor; }
    QColor BackColor() const { return FBackColor; }
    QColor BorderColor() const { return FBorderColor; }
    ProgressBar3DOrientation Orientation() const { return FOrientation; }

    virtual void SetMaxValue(int value);
    virtual void SetMinValue(int value);
    // Taken only when it differs from the current value and lies within MinValue..MaxValue;
    // the bar then repaints at once. Any other value is ignored.
    virtual void SetProgress(int value);
    void SetShowText(bool value);
    void SetBarColor(const QColor &value);
    void SetBackColor(const QColor &value);
    void SetBorderColor(const QColor &value);
    // A change swaps the width and the height.
    void SetOrientation(ProgressBar3DOrientation value);

    // Every size change goes through this rule: horizontal bars are at least as wide as high,
    // at least 50 wide and 20 high; vertical bars the other way round.
    void SetBounds(int left, int top, int width, int height);
    void SetSize(int width, int height) { SetBounds(x(), y(), width, height); }

    // The whole percentage done, truncated toward zero; 0 when the range is empty.
    int PercentDone() const;
    // The bar's rectangle in the control (empty when nothing is done).
    QRect BarBounds() const;
    // The text shown in the middle, e.g. "42%".
    QString PercentText() const;
    // How many times a change asked for an immediate repaint.
    int RepaintRequests() const { return FRepaintRequests; }

signals:
    // Published for users of the control; the control itself never fires it.
    void OnValueChange();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void RepaintNow();

    int FMaxValue = 100;
    int FMinValue = 0;
    int FProgress = 0;
    bool FShowText = true;
    QColor FBarColor;
    QColor FBackColor;
    QColor FBorderColor;
    ProgressBar3DOrientation FOrientation = ProgressBar3DOrientation::BarHorizontal;
    int FRepaintRequests = 0;
};
