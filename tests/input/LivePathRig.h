#pragma once

#include "feed/TTimeGear.h"
#include "input/InputBuffer.h"
#include "input/InputPass.h"
#include "platform/Announcements.h"
#include "platform/ScriptedDialogs.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "storage/SessionDatabase.h"
#include "support/SessionSettingsIn.h"

#include <QTemporaryDir>
#include <memory>

// The live path of one program run in a temporary folder of its own: the decoder with its default options,
// the input buffer, the session database "Pellumo.abs" (the default one too), the day logs beside it, and
// the input pass over them asking `Services` of the windows. The model is reset at both ends.
template <class Services> class LivePathRig
{
public:
    LivePathRig()
    {
        ResetModelGlobals();
        LogPath = m_dir.path() + u'/';
        gear.OptionBoxes.buildDefaults();
        database = std::make_unique<SessionDatabase>(SessionSettingsIn(m_dir.path()));
        databaseOpened = database->OpenSessionDatabase(QStringLiteral("Pellumo.abs"), true);
        pass = std::make_unique<InputPass>(gear, buffer, *database, announcements, services);
        pass->setDefaultDatabase(QStringLiteral("Pellumo.abs"));
    }
    ~LivePathRig()
    {
        pass.reset();
        ResetModelGlobals();
    }

    LivePathRig(const LivePathRig &) = delete;
    LivePathRig &operator=(const LivePathRig &) = delete;

    QTemporaryDir m_dir;
    TTimeGear gear;
    InputBuffer buffer;
    Announcements announcements;
    Services services;
    ScriptedDialogs dialogs;
    DialogsScope dialogsScope{dialogs};
    std::unique_ptr<SessionDatabase> database;
    bool databaseOpened = false;
    std::unique_ptr<InputPass> pass;
};
