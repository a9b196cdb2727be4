/*
 * Lets a test act on local widgets and read, as short texts, which commands the mirroring server
 * sent for it. link() connects the two ends and discards the opening traffic; after that, each
 * sent() returns what has arrived since the call before. MouseClick and KeyClick send events
 * straight to the widget, so no real pointer, focus or window system is involved.
 */
#include "RemoteSupportFixture.h"

#include <QApplication>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <algorithm>

QString Summary(const QJsonObject &command)
{
    // A command "set" with p "edName" and v "A" gives: set edName v="A". Quotes mark strings, so
    // the text "1" and the number 1 stay distinct.
    QString text = command.value(QStringLiteral("cmd")).toString();
    const QString name = command.contains(QStringLiteral("p"))
                             ? command.value(QStringLiteral("p")).toString()
                             : command.value(QStringLiteral("f")).toString();
    if (!name.isEmpty())
        text += u' ' + name;
    for (const QString &name : {QStringLiteral("v"), QStringLiteral("i"), QStringLiteral("sc")}) {
        if (!command.contains(name))
            continue;
        const QJsonValue value = command.value(name);
        const QString shown = value.isString() ? u'"' + value.toString() + u'"'
                              : value.isBool()
                                  ? (value.toBool() ? QStringLiteral("true") : QStringLiteral("false"))
                                  : QString::number(value.toInteger());
        text += u' ' + name + u'=' + shown;
    }
    // Without a "cmd" the text would begin with the space put before the name.
    return text.trimmed();
}

void MouseClick(QWidget *widget)
{
    const QPointF local = widget->rect().center();
    const QPointF global = widget->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    // The buttons argument is the state after the event, so the release reports none held.
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

void KeyClick(QWidget *widget, int key, Qt::KeyboardModifiers modifiers)
{
    // Qt offers a key as ShortcutOverride before the press, so code that watches for either event
    // sees the usual order.
    QKeyEvent override(QEvent::ShortcutOverride, key, modifiers);
    QApplication::sendEvent(widget, &override);
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(widget, &release);
}

void RemoteSupportTest::SetUp()
{
    // Only sets up the two ends; link() starts them, so a test can build its forms first.
    port = FreePort();
    support.setPort(port);
    support.setSecret(SecretWatch::TestSecret);
    support.setMirroring(true);
    support.OnClientConnected = [this](int, const QString &) { ++connected; };
    support.OnLog = [](const QString &text) { SecretWatch::note(text); };
    client.setPort(port);
    client.setSecret(SecretWatch::TestSecret);
    client.setServerHost(QStringLiteral("127.0.0.1"));
    client.setWaits(TRemoteWaits{RemoteProtocol::OpeningWaitMs, 200});
}

void RemoteSupportTest::TearDown()
{
    client.Stop();
    support.Stop();
    PumpFor(20);
}

void RemoteSupportTest::link()
{
    ASSERT_NO_THROW(support.StartServer());
    ASSERT_NO_THROW(client.StartClient());
    ASSERT_TRUE(PumpUntil([&] { return connected > 0; }));
    support.MirrorForms();
    sent();
}

QStringList RemoteSupportTest::sent()
{
    // Commands arrive in the order sent, so once the marker is there, everything sent before it is
    // too.
    support.Request(0, NewCommand(QStringLiteral("marker")), {});
    const auto isMarker = [](const QJsonObject &command) {
        return command.value(QStringLiteral("cmd")).toString() == u"marker";
    };
    EXPECT_TRUE(
        PumpUntil([&] { return std::any_of(client.commands.cbegin(), client.commands.cend(), isMarker); }));
    // A tick while waiting may send more behind the marker: that belongs to the next call.
    QStringList texts;
    // With a, b, marker, c recorded, this returns a and b, drops the marker and leaves c for the
    // next call.
    while (!client.commands.isEmpty()) {
        const QJsonObject command = client.commands.takeFirst();
        if (isMarker(command))
            break;
        texts.append(Summary(command));
    }
    return texts;
}
