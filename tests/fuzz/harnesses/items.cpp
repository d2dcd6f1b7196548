// Items made through their class-prefixed entry points on a module's art:
// the parts an item reads by its art tag (the tag, its main strip, away
// strip, sound list and banner table) put into a module's resource pack
// opened as data; each item class made on it through its entry point,
// initialised and put into a small room, then a few frames with drops onto
// each other, a knock, a grab and a use, and the items deleted.
//
// Input parts: the tag (string 1002), the main strip's header and pixels,
// the away strip's header and pixels, the sound list, the banner table. The
// main strip is stored under the tag and under each of the block's twelve
// look names, the chair's reversed and tray strips, the tub's back and front
// layers, its drip and the blower's strip, so every item reads it. The chair
// seats a baby and takes a toy, is banged, dragged, drawn and deleted under
// its baby; the tub bathes a baby with a toy, sloshes and drips; the blower
// pumps; the brush is held over the baby. The basket takes the chew toy and
// the bone, is carried, drawn and shelved; the chew toy is chewed and the
// bone held at both ends. The intercom, the plants, the letter magnets on a
// fixture kitchen, a picture book, a record on the record player, the
// piano and the drum, a bird and a bunny (its figure and script from the
// program folder) follow.

#include <string>
#include <vector>

#include "Foundation/LoadInfo.h"
#include "Foundation/PathUtil.h"
#include "Foundation/XDownload.h"
#include "Foundation/XLibraryList.h"
#include "FuzzHarness.h"
#include "Items/Sprite_Ball.h"
#include "Items/Sprite_Block_Bucket_X1.h"
#include "Graphics/XDrawPort.h"
#include "World/Area.h"
#include "Items/Sprite_BMachine_X1.h"
#include "Items/Sprite_Block_X1.h"
#include "Items/Sprite_Dropper.h"
#include "Items/Sprite_FoodBlob.h"
#include "Items/Sprite_FoodBowls.h"
#include "Items/Sprite_Spoon.h"

#include "Items/Sprite_Bask.h"
#include "Items/Sprite_Bone.h"
#include "Items/Sprite_Brus.h"
#include "Items/Sprite_Perchlet_X1.h"
#include "Items/Sprite_Sudsvat_X1.h"
#include "ModuleHarness.h"
#include "Items/Sprite_Bird.h"
#include "Items/Sprite_Bunny.h"
#include "Items/Sprite_Intercom_X1.h"
#include "Items/Sprite_Fridgeling.h"
#include "Fuzlo/Items/FixtureKitchen.h"
#include "Objects/CursorSprite.h"
#include "World/Oberon.h"
#include "WorldHarness.h"
#include "support/FixtureWorld.h"

extern "C" XDownload* Sprite_Block_X1_GetSprite(const LoadInfo* info, XLibraryList* list);
extern "C" XDownload* Sprite_Block_Bucket_X1_GetSprite(const LoadInfo* info, XLibraryList* list);
extern "C" XDownload* Sprite_FoodBowl_X1_GetSprite(const LoadInfo* info, XLibraryList* list);
extern "C" XDownload* Sprite_FoodBowl_X2_GetSprite(const LoadInfo* info, XLibraryList* list);
extern "C" XDownload* Sprite_FoodBowl_X3_GetSprite(const LoadInfo* info, XLibraryList* list);
extern "C" XDownload* Sprite_Jar_X1_GetSprite(const LoadInfo* info, XLibraryList* list);
extern "C" XDownload* Sprite_Jar_X2_GetSprite(const LoadInfo* info, XLibraryList* list);
extern "C" XDownload* Sprite_Jar_X3_GetSprite(const LoadInfo* info, XLibraryList* list);

extern "C" XDownload* Sprite_Perchlet_X1_GetSprite(const LoadInfo* info, XLibraryList* list);
extern "C" XDownload* Sprite_Sudsvat_X1_GetSprite(const LoadInfo* info, XLibraryList* list);
extern "C" XDownload* Sprite_BMachine_X1_GetSprite(const LoadInfo* info, XLibraryList* list);
extern "C" XDownload* Sprite_Bask_GetSprite(const LoadInfo* info, XLibraryList* list);
extern "C" XDownload* Sprite_Chew_GetSprite(const LoadInfo* info, XLibraryList* list);
extern "C" XDownload* Sprite_Bone_GetSprite(const LoadInfo* info, XLibraryList* list);
extern "C" XDownload* Sprite_Intercom_X1_GetSprite(const LoadInfo* info, XLibraryList* list);
extern "C" XDownload* Sprite_Plant_X1_GetSprite(const LoadInfo* info, XLibraryList* list);
extern "C" XDownload* Sprite_Plant_X2_GetSprite(const LoadInfo* info, XLibraryList* list);
extern "C" XDownload* Sprite_Bird_GetSprite(const LoadInfo* info, XLibraryList* list);
extern "C" XDownload* Sprite_Fridgeling_GetSprite(const LoadInfo* info, XLibraryList* list);
extern "C" XDownload* Sprite_PicBook_X1_GetSprite(const LoadInfo* info, XLibraryList* list);
extern "C" XDownload* Sprite_Record_X1_GetSprite(const LoadInfo* info, XLibraryList* list);
extern "C" XDownload* Sprite_Record_Player_X1_GetSprite(const LoadInfo* info, XLibraryList* list);
extern "C" XDownload* Sprite_Piano_GetSprite(const LoadInfo* info, XLibraryList* list);
extern "C" XDownload* Sprite_Drum_GetSprite(const LoadInfo* info, XLibraryList* list);

namespace {

// What the chair seats and the tub bathes: a baby.
class FuzzBaby : public ZuraSprite {
public:
    bool GetIsBaby() const override { return true; }
    bool GetBaskable() const override { return true; }
    bool GetTubbable() const override { return true; }
};

using Entry = XDownload* (*)(const LoadInfo*, XLibraryList*);

ToySprite* MakeItem(Entry entry, plat::ModuleHandle module, const LoadInfo& info, const XPoint& at)
{
    // As the loader does: a factory that made nothing leaves its list to
    // the caller.
    XLibraryList* list = new XLibraryListSmall(module, nullptr);
    XDownload* made = entry(&info, list);
    if (made == nullptr) {
        delete list;
        return nullptr;
    }
    auto* toy = dynamic_cast<ToySprite*>(made);
    if (toy == nullptr) {
        delete made;
        return nullptr;
    }
    toy->InitToy(true, nullptr);
    g_Oberon.MoveZuraToHere(*toy, -1);
    toy->SetDrawPoint(at);
    toy->FixRects(true);
    return toy;
}

} // namespace

CUBBIT_FUZZ_HARNESS(items)
{
    fuzz::SetUpEnvironment();
    fuzz::InstallStarterFolder("FzlFiles/bunny");
    const std::vector<std::string_view> parts = fuzz::SplitParts(data, size);
    std::string tag(parts[0].substr(0, 300));
    tag = tag.substr(0, tag.find('\0'));
    const auto part = [&parts](size_t i) { return i < parts.size() ? parts[i] : std::string_view(); };

    using plat::ResKey;
    std::vector<fuzz::ModuleResource> resources{{ResKey::Number(plat::rt::String), ResKey::Number(1002), tag}};
    std::vector<std::string> names{tag};
    for (const char* look : Sprite_Block_X1::s_filmstrip_names)
        names.emplace_back(look);
    // The chair's, the tub's, its drip's and the blower's strips read the
    // same strip.
    for (const char* other : {"_Rev", "_Back", "_Front"})
        names.push_back(tag + other);
    for (const char* other : {"perchlet_tray_x1", "Bigdrip_X1", "BMachine_X1"})
        names.emplace_back(other);
    // The letter magnets' strips.
    for (const char* letter : {"_A", "_B", "_C", "_D", "_E"})
        names.push_back(tag + letter);
    for (const std::string& name : names) {
        resources.push_back({ResKey::Text("FLH"), ResKey::Text(name), part(1)});
        resources.push_back({ResKey::Text("FLM"), ResKey::Text(name), part(2)});
    }
    resources.push_back({ResKey::Text("FLH"), ResKey::Text(tag + "_Away"), part(3)});
    resources.push_back({ResKey::Text("FLM"), ResKey::Text(tag + "_Away"), part(4)});
    resources.push_back({ResKey::Text("TXT"), ResKey::Text("Sounds_" + tag), part(5)});
    resources.push_back({ResKey::Text("TXT"), ResKey::Text("Sounds_BMachine_X1"), part(5)});
    resources.push_back({ResKey::Text("TXT"), ResKey::Text("BEvent_" + tag), part(6)});
    plat::ModuleHandle module = fuzz::WriteDataModule("Resource/Voda/Fuzz Item.toy", "Fuzz Item", "FuzzItem", resources);
    LoadInfo info(10006, "Fuzz Item");
    info.itsLoadType = eLoadType_Voda;
    SafeStringCopy(info.itsDLLName, "\\Resource\\Voda\\Fuzz Item.toy", sizeof info.itsDLLName);

    fuzz::MakeSmallWorld();
    testsupport::MakeHandAndEmptySprite();
    fuzz::IgnoringEngineErrors([&] {
        g_ShlGlobals->m_StructureCheckCount = 1;
        ToySprite* bucket = MakeItem(&Sprite_Block_Bucket_X1_GetSprite, module, info, XPoint(500, 300));
        ToySprite* base = MakeItem(&Sprite_Block_X1_GetSprite, module, info, XPoint(200, 400));
        ToySprite* upper = MakeItem(&Sprite_Block_X1_GetSprite, module, info, XPoint(200, 370));
        auto* ball = new Sprite_Ball;
        ball->InitDownload(info, new XLibraryListSmall(module, nullptr));
        ball->InitToy(true, nullptr);
        g_Oberon.MoveZuraToHere(*ball, -1);
        ball->SetDrawPoint(XPoint(170, 400));
        // Drops onto each other: the upper block onto the base, a block and
        // the ball onto the bucket.
        if (base != nullptr && upper != nullptr && base->GetDropTest(*upper) == 2)
            base->MoveZuraInside(*upper, nullptr);
        if (bucket != nullptr && base != nullptr)
            bucket->GetDropTest(*base);
        if (bucket != nullptr)
            bucket->GetDropTest(*ball);
        // The ball knocks the tower, then a grab and a use.
        ball->SetSpeed(9.0);
        ball->SetAngle(0.0);
        ball->SetPhysicsMode(ePhysicsMode_Floor);
        for (int frame = 0; frame < 6; ++frame) {
            if (frame == 2 && upper != nullptr)
                upper->SetGrabbing(g_CursorSprite, nullptr);
            if (frame == 3 && upper != nullptr)
                upper->SetGrabbing(nullptr, nullptr);
            if (frame == 4 && base != nullptr)
                base->SetUsed(base);
            g_Oberon.Run();
        }
        // The food items on the module's art, a spoon dipped into them,
        // flung and clicked, a blob dropped, a dropper handed over.
        std::vector<ToySprite*> foods;
        for (Entry entry : {&Sprite_FoodBowl_X1_GetSprite, &Sprite_FoodBowl_X2_GetSprite, &Sprite_FoodBowl_X3_GetSprite,
                 &Sprite_Jar_X1_GetSprite, &Sprite_Jar_X2_GetSprite, &Sprite_Jar_X3_GetSprite})
            foods.push_back(MakeItem(entry, module, info, XPoint(320, 240)));
        auto* spoon = new Sprite_Spoon;
        spoon->InitDownload(info, new XLibraryListSmall(module, nullptr));
        spoon->InitToy(true, nullptr);
        g_Oberon.MoveZuraToHere(*spoon, -1);
        spoon->SetDrawPoint(XPoint(320, 240));
        spoon->SetGrabbing(g_CursorSprite, nullptr);
        ZuraSprite::SetUserGrab(spoon);
        for (int frame = 0; frame < 4; ++frame) {
            g_ShlGlobals->m_frameTick += 30;
            g_ShlGlobals->m_mouseHistory[1] = XPoint(320, 240);
            g_ShlGlobals->m_mouseHistory[0] = XPoint(frame == 3 ? 520 : 320, 240);
            g_Oberon.Run();
        }
        spoon->SetGrabbing(nullptr, nullptr);
        ZuraSprite::SetUserGrab(nullptr);
        g_ShlGlobals->m_leftButtonHistory[0] = true;
        g_ShlGlobals->m_leftButtonHistory[1] = false;
        spoon->RunClicks();
        g_ShlGlobals->m_leftButtonHistory[0] = false;
        for (ToySprite* food : foods)
            if (food != nullptr) {
                food->SetUsed(food);
                food->PlayFoleySound(0, -1);
                food->PlayFoleySound(5, -1);
            }
        auto* blob = new Sprite_FoodBlob;
        blob->InitDownload(info, new XLibraryListSmall(module, nullptr));
        blob->InitToy(true, nullptr);
        g_Oberon.MoveZuraToHere(*blob, -1);
        blob->SetDrawPoint(XPoint(320, 240));
        blob->RunClicksDropped(nullptr, nullptr);
        auto* dropper = new Sprite_Dropper;
        dropper->InitDownload(info, new XLibraryListSmall(module, nullptr));
        dropper->InitToy(true, nullptr);
        g_Oberon.MoveZuraToHere(*dropper, -1);
        dropper->RunClicksDropped(nullptr, nullptr);
        g_Oberon.Run();

        // The chair seats a baby, takes a toy on its tray, is banged and
        // dragged; the tub takes a baby and a toy, sloshes and drips; the
        // blower pumps and the brush is held over the baby.
        auto* chair = dynamic_cast<Sprite_Perchlet_X1*>(MakeItem(&Sprite_Perchlet_X1_GetSprite, module, info, XPoint(300, 300)));
        auto* tub = dynamic_cast<Sprite_Sudsvat_X1*>(MakeItem(&Sprite_Sudsvat_X1_GetSprite, module, info, XPoint(450, 350)));
        ToySprite* blower = MakeItem(&Sprite_BMachine_X1_GetSprite, module, info, XPoint(100, 300));
        auto* brush = new Sprite_Brus;
        brush->InitDownload(info, new XLibraryListSmall(module, nullptr));
        brush->InitToy(true, nullptr);
        g_Oberon.MoveZuraToHere(*brush, -1);
        FuzzBaby* babies[2] = {new FuzzBaby, new FuzzBaby};
        for (FuzzBaby* baby : babies) {
            baby->SetDrawRect(XRect(280, 200, 320, 280));
            baby->SetPhysical(false);
            g_Oberon.AddZura(*baby);
            g_Oberon.MoveZuraToHere(*baby, -1);
        }
        XDrawPort port;
        if (chair != nullptr) {
            chair->GetDropTest(*babies[0]);
            chair->MoveZuraInside(*babies[0], nullptr);
            if (upper != nullptr && upper->GetInHost() == static_cast<Host*>(&g_Oberon.GetHere()))
                chair->MoveZuraInside(*upper, nullptr);
            chair->SetUsed(nullptr);
            chair->SetDrawPoint(XPoint(320, 310));
            chair->Draw(nullptr, nullptr, &port, eStackDraw_Normal);
        }
        if (tub != nullptr) {
            tub->MoveZuraInside(*babies[1], nullptr);
            tub->MoveZuraInside(*ball, nullptr);
            tub->SetUsed(nullptr);
            tub->PlaySplashSound();
            tub->Draw(nullptr, nullptr, &port, eStackDraw_Normal);
        }
        brush->SetGrabbing(g_CursorSprite, nullptr);
        brush->SetDrawRect(XRect(280, 190, 320, 210));
        for (int frame = 0; frame < 8; ++frame) {
            g_Oberon.Run();
            if (chair != nullptr)
                chair->Draw(nullptr, nullptr, &port, eStackDraw_Normal);
            if (tub != nullptr)
                tub->Draw(nullptr, nullptr, &port, eStackDraw_Normal);
        }
        if (blower != nullptr)
            blower->PlayFoleySound(1, -1);
        // The chair goes first, under its seated baby.
        if (chair != nullptr) {
            g_Oberon.MoveZuraToHost(*chair, *g_Oberon.GetArea("Limbo"), -1);
            delete chair;
        }
        for (ToySprite* toy : {base, upper}) {
            if (toy != nullptr) {
                toy->PlayFoleySound(Sprite_Block_X1::cFoleyStack, -1);
                toy->PlayFoleySound(Sprite_Block_X1::cFoleyFall, -1);
            }
        }

        // The basket takes the chew toy and the bone dropped into its
        // opening, is carried, drawn with its front layer and put on a
        // shelf (the chest absent: everything goes back to the room); the
        // chew toy is chewed twice; the bone is held at both ends.
        auto* basket = dynamic_cast<Sprite_Bask*>(MakeItem(&Sprite_Bask_GetSprite, module, info, XPoint(400, 380)));
        ToySprite* chew = MakeItem(&Sprite_Chew_GetSprite, module, info, XPoint(380, 300));
        auto* bone = dynamic_cast<Sprite_Bone*>(MakeItem(&Sprite_Bone_GetSprite, module, info, XPoint(420, 300)));
        if (basket != nullptr) {
            for (ToySprite* toy : {chew, static_cast<ToySprite*>(bone)}) {
                if (toy == nullptr)
                    continue;
                const XRect& opening = basket->GetInsideRect();
                toy->SetDrawPoint(XPoint((opening.left + opening.right) / 2, opening.top));
                if (basket->GetDropTest(*toy) == 2)
                    basket->MoveZuraInside(*toy, g_CursorSprite);
            }
            for (int frame = 0; frame < 3; ++frame) {
                basket->SetDrawPoint(XPoint(400 + 20 * frame, 380));
                g_Oberon.Run();
                basket->Draw(nullptr, nullptr, &port, eStackDraw_Normal);
            }
            basket->PutStuffInShelf();
        }
        if (chew != nullptr) {
            chew->SetUsed(nullptr);
            chew->SetUsed(nullptr);
        }
        if (bone != nullptr) {
            int end = -1;
            int turn = 0;
            bone->GetFreeBallToAttachTo(Sprite_Bone::cEndAttach, -1, &end, &turn);
            bone->GetFreeBallToAttachTo(Sprite_Bone::cEndAttach, end, &end, &turn);
            bone->GetRestingX(false);
        }

        // The intercom grabbed, dropped and switched; the plants set down;
        // the magnets stuck to the fixture kitchen's doors, opened and shut
        // over them, pushed off and dropped back; a bird over three hundred
        // frames with the pointer sweeping the room.
        if (auto* intercom = dynamic_cast<Sprite_Intercom_X1*>(
                MakeItem(&Sprite_Intercom_X1_GetSprite, module, info, XPoint(200, 200)))) {
            intercom->RunClicksGrabbed(nullptr);
            intercom->RunClicksDropped(nullptr, nullptr);
            intercom->TogglePower();
            intercom->RunClicks();
        }
        for (Entry plant : {Entry(&Sprite_Plant_X1_GetSprite), Entry(&Sprite_Plant_X2_GetSprite)}) {
            if (ToySprite* toy = MakeItem(plant, module, info, XPoint(250, 350)))
                toy->RunClicksDropped(nullptr, nullptr);
        }
        // A picture book paged at both sides, a record dropped onto the
        // record player and both used, the piano and the drum struck and
        // carried over a few frames.
        ToySprite* book = MakeItem(&Sprite_PicBook_X1_GetSprite, module, info, XPoint(150, 380));
        ToySprite* player = MakeItem(&Sprite_Record_Player_X1_GetSprite, module, info, XPoint(520, 380));
        ToySprite* record = MakeItem(&Sprite_Record_X1_GetSprite, module, info, XPoint(520, 340));
        ToySprite* piano = MakeItem(&Sprite_Piano_GetSprite, module, info, XPoint(60, 420));
        ToySprite* drum = MakeItem(&Sprite_Drum_GetSprite, module, info, XPoint(600, 420));
        if (player != nullptr && record != nullptr && player->GetDropTest(*record) == 2)
            player->MoveZuraInside(*record, g_CursorSprite);
        for (int frame = 0; frame < 6; ++frame) {
            for (ToySprite* toy : {book, player, record, piano, drum}) {
                if (toy == nullptr || toy->GetShouldIBeDeleted())
                    continue;
                const XRect& d = toy->GetDrawRect();
                g_CursorSprite->SetDrawPointUnclipped(XPoint(frame % 2 == 0 ? d.left + 2 : d.right - 2, (d.top + d.bottom) / 2));
                g_ShlGlobals->m_leftButtonHistory[0] = frame % 2 == 0;
                g_ShlGlobals->m_leftButtonHistory[1] = frame % 2 != 0;
                toy->RunClicks();
                if (frame == 1)
                    toy->SetUsed(toy);
                toy->Draw(nullptr, nullptr, &port, eStackDraw_Normal);
            }
            if (frame == 3 && drum != nullptr)
                drum->SetGrabbing(g_CursorSprite, nullptr);
            if (frame == 4 && drum != nullptr)
                drum->SetGrabbing(nullptr, nullptr);
            ++g_ShlGlobals->m_frameTick;
            g_Oberon.Run();
        }
        g_ShlGlobals->m_leftButtonHistory[0] = g_ShlGlobals->m_leftButtonHistory[1] = false;

        auto* kitchen = new FixtureKitchen(true, true);
        for (int letter = 0; letter < 5; ++letter) {
            XLibraryList* list = new XLibraryListSmall(module, nullptr);
            auto* magnet = dynamic_cast<Sprite_Fridgeling*>(Sprite_Fridgeling_GetSprite(&info, list));
            if (magnet == nullptr) {
                delete list;
                continue;
            }
            magnet->initialize(static_cast<EFridgelingLetterType>(letter), kitchen);
            magnet->SetDrawPointUnclipped(XPoint(140 + 20 * letter, 160));
            g_Oberon.MoveZuraToHere(*magnet, -1);
            magnet->on_drop_onto_fridge();
            for (int frame = 0; frame < 4; ++frame) {
                FixtureKitchen::SetOpen(kitchen->m_Fridge, frame == 1);
                g_Oberon.Run();
                magnet->Draw(nullptr, nullptr, &port, eStackDraw_Normal);
            }
            magnet->SetDrawPointUnclipped(XPoint(500, 400));
            for (int frame = 0; frame < 3; ++frame)
                g_Oberon.Run();
            magnet->RunClicksGrabbed(nullptr);
            magnet->SetDrawPointUnclipped(XPoint(150, 60));
            magnet->RunClicksDropped(nullptr, nullptr);
        }
        if (ToySprite* bird = MakeItem(&Sprite_Bird_GetSprite, module, info, XPoint(0, 0))) {
            for (int frame = 0; frame < 300 && !bird->GetShouldIBeDeleted(); ++frame) {
                g_CursorSprite->SetDrawPointUnclipped(XPoint((frame * 37) % 640, (frame * 23) % 480));
                g_Oberon.Run();
            }
        }
        // The bunny from the program's figure and script, hopping in with
        // the fuzzed items about and the pointer sweeping the room.
        auto* bunny = new Sprite_Bunny;
        bunny->InitBunnyLnzAndScp("bunny", 0);
        bunny->InitToy(true, nullptr);
        g_Oberon.MoveZuraToHere(*bunny, -1);
        XTSmartPtr<ZuraSprite*> hopping(bunny);
        for (int frame = 0; frame < 200 && hopping.Get() != nullptr; ++frame) {
            ++g_ShlGlobals->m_frameTick;
            g_CursorSprite->SetDrawPointUnclipped(XPoint(640 - (frame * 29) % 640, (frame * 17) % 480));
            g_Oberon.Run();
        }
        g_Oberon.Run();
        delete kitchen;
    });
    if (g_ShlGlobals->m_StructureCheckCount != 1)
        __builtin_trap(); // a check pause outlived its scope
    fuzz::EndSmallWorld();
    g_CursorSprite = nullptr;
    g_EmptySprite = nullptr;
    XDownload::FreeDLLs();
}
