// The about box: credit lines that scroll upward like film credits, one pixel every 30
// milliseconds, under an OK button. A line's first character may set its style or colour, and
// a line that is a web address is a link.
#pragma once

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <functional>

class QPushButton;
class QTimer;

class TScrollingText : public QWidget {
    Q_OBJECT
public:
    explicit TScrollingText(QWidget *owner = nullptr);
    ~TScrollingText() override;

    QStringList Lines;

    bool Active() const { return FActive; }
    // On: the buffer is set up again (the scroll position stays) and the timer runs; off: the
    // timer stops and the control paints nothing.
    void SetActive(bool value);
    // Moves the credits up by Step and redraws the buffer. The timer calls it every 30 ms; it
    // does nothing while the control is not active.
    void Tick();
    // The buffer takes the control's size; the line height follows the font last drawn with.
    void SetupBuffer();
    // True when the line under the mouse is a link: stored (prefix included) with "https://" at
    // its start, and not line 0.
    bool IsOverLink() const;

    // Opens a web address; the desktop's handler unless the owner gives another.
    std::function<void(const QUrl &)> OpenUrl;

    // One line as the last tick drew it.
    struct TDrawnLine {
        int Index = 0;
        QString Text;
        QFont Font;
        QColor Colour;
        QPoint TopLeft;
    };
    const QList<TDrawnLine> &DrawnLines() const { return FDrawnLines; }

    QPixmap Buffer;
    QTimer *Timer = nullptr;
    int Step = 1;
    // y of the top of line 0 relative to the control's top; -1 until first placed.
    int Offset = -1;
    int LineHeight = 1;
    int VisibleLines = 0;
    int FirstLine = 0;
    int LastLine = 0;
    int HoverLine = 0;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    bool FActive = false;
    // The font the buffer's canvas was last given; it sets the line height.
    QFont FCanvasFont;
    QList<TDrawnLine> FDrawnLines;
};

class TfrmAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAboutBox(QWidget *owner = nullptr);
    ~TfrmAboutBox() override;

    // Shows the box modally; returns when it is closed.
    void ShowModal();

    // The maker's web address, a link line of the credits.
    static inline const QString MakerAddress = QStringLiteral("https://darezored.example/quandrelite");

    QStringList CreditLines;
    QWidget *Panel1 = nullptr;
    QPushButton *Button1 = nullptr;
    TScrollingText *ScrollText = nullptr;

protected:
    // Every showing centres the button and starts the credits where they were.
    void showEvent(QShowEvent *event) override;
};
