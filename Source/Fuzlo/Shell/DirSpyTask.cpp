#include "Shell/DirSpyTask.h"

#include "Foundation/DownloadInfo.h"
#include "Objects/Match.h"
#include "Shell/StandInCalls.h"
#include "World/Area.h"
#include "World/Oberon.h"
#include "World/SpriteCloset.h"

void DirSpyTask::LockAdoptedBabys()
{
    RecordStandInCall("DirSpyTask::LockAdoptedBabys");
}

void DirSpyTask::UnlockAdoptedBabys(bool skipNext)
{
    RecordStandInCall("DirSpyTask::UnlockAdoptedBabys", skipNext ? 1 : 0);
}

void DirSpyTask::HandleVodaFolderChange(bool clothesFolder)
{
    DownloadInfo::LoadAll();
    if (!g_Oberon.HasHere())
        return;
    zqvector<ZuraSprite*> sprites;
    g_Oberon.GetHere().GetHostList(sprites, Match(), 0);
    for (int i = 0; i < sprites.GetSize(); ++i) {
        ZuraSprite* sprite = sprites[i];
        if (sprite == nullptr || !sprite->get_is_container())
            continue;
        const bool wanted = clothesFolder ? sprite->GetIsGarbstow() : sprite->GetIsToyCloset();
        auto* container = static_cast<SpriteContainer*>(sprite);
        if (wanted && container->get_is_closet())
            static_cast<SpriteCloset*>(container)->SetVodaDiff(true);
    }
}
