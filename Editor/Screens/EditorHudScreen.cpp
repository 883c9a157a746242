/*
 * Drives the map editor's HUD: a main toolbar and two sub-toolbars, for masks and for paths, kept
 * on a stack whose top alone is drawn and given input. One Close button moves to whichever toolbar
 * is on top and pops it; on the last one it asks to leave the editor. The tools work directly on
 * the editor screen's mask and graph editors, so the toolbars must go before that screen does.
 * Accepting edits marks the level unsaved, while Save and LoadLevel exchange the editor's graph
 * and mask with the level files. Touches that no control takes pan the background.
 */
#include "Editor/Screens/EditorHudScreen.h"

#include "Editor/Objects/ModifyValueToolboxItem.h"
#include "Editor/Objects/NewToolboxToolboxItem.h"
#include "Editor/Objects/ObjectFunctionCallToolboxItem.h"
#include "Editor/Objects/Toolbar.h"
#include "Editor/Objects/Toolbox.h"
#include "Editor/Objects/Tools/MaskPainterToolboxItem.h"
#include "Editor/Objects/Tools/PathEditor/PathEditorTools.h"
#include "Editor/Screens/EditorAssetSelectionScreen.h"
#include "Editor/Screens/EditorLevelFiles.h"
#include "Editor/Screens/EditorScreen.h"
#include "Editor/Screens/EditorScreens.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/Definitions/Data/TrackList.h"
#include "Game/App/GameSystemPointers.h"
#include "Graphics/Buttons/SpriteButton.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Sprites/Sprite.h"
#include "Input/Input.h"
#include "Platform/Shared/GameTime.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "Utilities/Misc/AssetBag.h"

namespace
{
CToolbox *NewHudToolbox(int columns, int mode)
{
    auto *toolbox = new CToolbox();
    toolbox->SetColumns(columns);
    toolbox->SetSelectionMode(mode);
    return toolbox;
}

struct SHudMaskKind
{
    const char *frameBase;
    const char *title;
    const char *description;
};
// Indexed by mask kind, so the order of the rows is fixed: 0 block tower, 1 path tower, 2 water.
// The frame base gets "_selected" or "_unselected" appended when the item is built.
const SHudMaskKind kHudMaskKinds[eMapMaskKind_Count] = {
    {"edit_mask_block_tower", "Block Tower", "Mark areas where non-path towers can't be placed"},
    {"edit_mask_road_tower", "Path Tower", "Mark area where path towers can be placed"},
    {"edit_mask_water", "Water", "Create areas of water"},
};

// Every item of the toolbar's toolboxes, shown ones first.
CBaseButton *FindHudItem(const CToolbar *toolbar, const std::string &name)
{
    if (toolbar == nullptr)
        return nullptr;
    for (CToolbox *toolbox : toolbar->GetToolboxes())
        for (CToolboxItem *item : toolbox->GetItems())
            if (item->GetName() == name && item->IsShownInHierarchy())
                return item;
    return nullptr;
}
}

CEditorHudScreen::CEditorHudScreen(CGameSystemPointers *bundle) : CZorbsBaseScreen(kName, bundle) {}

// The HUD and its editor can go in either order. If the HUD goes first, it makes the editor drop
// its pointer here; if the editor goes first, ForgetEditor has cleared m_editor and there is
// nobody to tell.
CEditorHudScreen::~CEditorHudScreen()
{
    DropControls();
    if (m_editor != nullptr)
        m_editor->ForgetHud(this);
}

void CEditorHudScreen::ForgetEditor()
{
    // The toolbar items hold pointers into the editor's mask and graph editors, so they are
    // dropped before the link to the editor is cut. The empty stack then makes HandleInput and
    // Draw return at once.
    DropControls();
    m_editor = nullptr;
}

SSpriteInfo *CEditorHudScreen::Frame(const std::string &name) const
{
    return m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kSheet, name) : nullptr;
}

// Gives an item its name, texts and visible title in one step and returns it with its own type, so
// the caller can still reach SetCall or AddToolbox. The title doubles as the name that
// FindWidgetButton searches for, so rewording a title also changes the lookup. m_font must be set
// before this runs.
template <class Item>
Item *CEditorHudScreen::Named(Item *item, const std::string &title, const std::string &description) const
{
    item->SetName(title);
    item->SetTitle(title);
    item->SetDescription(description);
    item->ShowTitle(m_font);
    return item;
}

void CEditorHudScreen::Init(IScreenData *data)
{
    CZorbsBaseScreen::Init(data);
    StartUsingAsset(CAssetBag::eAssetType_Font, kFont);
    for (const char *texture : {kSheet, "shared_sheet", kFont, kThumbSheet})
        StartUsingAsset(CAssetBag::eAssetType_Texture, texture);
    AddFlags(eFlag_BlocksInput);
    const auto *packet = dynamic_cast<SEditorHudScreenPacket *>(data);
    m_editor = packet != nullptr ? packet->editor : nullptr;
    // Without an editor no toolbar is built. The stack stays empty, and the other methods take
    // that or the null m_editor as their sign to do nothing.
    if (m_editor == nullptr)
    {
        QX_PRINT("The editor HUD needs its editor screen");
        return;
    }
    if (m_pFontManager != nullptr)
        m_font = m_pFontManager->GetFont(kFont);

    // All three toolbars are built once and live until DropControls. The stack only borrows raw
    // pointers to them, so pushing and popping neither creates nor frees anything.
    m_mainToolbar = BuildMainToolbar();
    m_maskToolbar = BuildMaskToolbar();
    m_pathToolbar = BuildPathToolbar();
    m_stack.push_back(m_mainToolbar.get());

    m_close = std::make_unique<CSpriteButton>(m_pInput, "Close", Frame("close_unselected"), false, 0.0f, 0.0f);
    m_close->SetScale(0.5f, 0.5f);
    m_close->AddDelegate({1, eButtonEvent_Clicked, this});
    AddButton(m_close.get());
    // X is set only here, from the main toolbar's width, and Close keeps it on the other toolbars.
    // On a toolbar 400 wide, a Close 40 wide gets x = 380, its right edge on the toolbar's end.
    // PlaceClose sets Y again for each toolbar.
    m_close->SetPosition(m_mainToolbar->GetScaledWidth() - 0.5f * m_close->GetScaledWidth(),
                         0.5f * m_close->GetScaledWidth() - 0.5f * m_mainToolbar->GetScaledHeight());
    PlaceClose(m_mainToolbar.get());

    // The editor starts with every mask layer visible and no link or node selected; PopToolbar
    // restores the same state on the way back to the main toolbar.
    for (bool &visible : m_editor->m_maskEditor.m_visible)
        visible = true;
    m_editor->m_graphEditor.SelectLink(-1);
    m_editor->m_graphEditor.SelectNode(-1);
}

void CEditorHudScreen::Uninit()
{
    CZorbsBaseScreen::Uninit();
    DropControls();
}

void CEditorHudScreen::DropControls()
{
    // The order matters: the stack's borrowed pointers go first, then Close leaves its toolbar
    // while that toolbar still exists, and only then are the toolbars freed. Uninit, ForgetEditor
    // and the destructor all come through here, so a repeated call must find nothing left to do.
    m_stack.clear();
    if (m_close)
    {
        RemoveButton(m_close.get());
        if (m_close->GetParent() != nullptr)
            m_close->GetParent()->RemoveChild(m_close.get());
    }
    m_mainToolbar.reset();
    m_pathToolbar.reset();
    m_maskToolbar.reset();
    m_close.reset();
}

void CEditorHudScreen::PlaceClose(CToolbar *toolbar)
{
    if (!m_close || toolbar == nullptr)
        return;
    // Close can hang on one toolbar at a time, so it leaves the old one before it joins the new
    // one. Tree ownership is cleared after each AddChild because m_close stays the owner.
    if (m_close->GetParent() != nullptr)
        m_close->GetParent()->RemoveChild(m_close.get());
    toolbar->AddChild(m_close.get());
    m_close->SetOwnedByTree(false);
    // Relative to the toolbar's centre this puts Close against the top edge: a toolbar 100 high
    // and a Close 30 high give 15 - 50 = -35.
    m_close->SetY(0.5f * m_close->GetScaledHeight() - 0.5f * toolbar->GetScaledHeight());
}

std::unique_ptr<CToolbar> CEditorHudScreen::BuildMainToolbar()
{
    auto toolbar = std::make_unique<CToolbar>(m_pInput, m_font);
    using tCall = CObjectFunctionCallToolboxItem<CEditorHudScreen>;
    // Builds an item that calls a method of this screen when used. Both frames come from one base
    // name, so the sheet needs a "_selected" and an "_unselected" frame for it.
    const auto call = [this](const char *title, const char *frame, void (CEditorHudScreen::*function)()) {
        auto *item = Named(new tCall(m_pInput, Frame(std::string(frame) + "_selected"),
                                     Frame(std::string(frame) + "_unselected")),
                           title);
        item->SetCall(this, function);
        return item;
    };
    CToolbox *server = NewHudToolbox(1, CToolbox::eSelectionMode_Momentary);
    server->AddItem(call("Send To Server", "send_to_server", &CEditorHudScreen::SendToServer));
    server->AddItem(call("Save", "save", &CEditorHudScreen::Save));
    CToolbox *map = NewHudToolbox(1, CToolbox::eSelectionMode_Momentary);
    map->AddItem(call("Select Map", "map_select", &CEditorHudScreen::SelectMap));
    CToolbox *modes = NewHudToolbox(3, CToolbox::eSelectionMode_Momentary);
    modes->AddItem(call("Edit Paths", "main_menu_edit_path", &CEditorHudScreen::EditPaths));
    modes->AddItem(call("Edit Mask", "main_menu_edit_mask", &CEditorHudScreen::EditMask));
    for (CToolbox *toolbox : {server, map, modes})
        toolbar->AddToolbox(toolbox);
    // Y is the toolbar's centre and grows downwards, so half the height puts its top edge at 0.
    toolbar->SetPosition(CEditorScreen::LeftEdge(), 0.5f * toolbar->GetScaledHeight());
    return toolbar;
}

std::unique_ptr<CToolbar> CEditorHudScreen::BuildMaskToolbar()
{
    auto toolbar = std::make_unique<CToolbar>(m_pInput, m_font);
    // The items below keep this pointer, and the brush size item gets the address of a field
    // inside it. That is why the toolbar may not outlive the editor screen.
    CMapMaskEditor *mask = &m_editor->m_maskEditor;
    using tCall = CObjectFunctionCallToolboxItem<CMapMaskEditor>;
    const auto call = [&](const char *title, const char *description, const char *selected, const char *unselected,
                          void (CMapMaskEditor::*function)()) {
        auto *item = Named(new tCall(m_pInput, Frame(selected), Frame(unselected)), title, description);
        item->SetCall(mask, function);
        return item;
    };
    CToolbox *accept = NewHudToolbox(1, CToolbox::eSelectionMode_Momentary);
    auto *acceptItem = Named(new CObjectFunctionCallToolboxItem<CEditorHudScreen>(m_pInput, Frame("save_selected"),
                                                                                 Frame("save_unselected")),
                             "Accept Changes");
    // Accept goes through this screen and not straight to the mask editor as Undo does, because
    // AcceptMask must also set m_unsaved.
    acceptItem->SetCall(this, &CEditorHudScreen::AcceptMask);
    accept->AddItem(acceptItem);
    accept->AddItem(call("Undo", "Reverts changes back to the last time they were accepted",
                         "main_menu_undo_selected", "main_menu_undo_unselected", &CMapMaskEditor::RevertChanges));
    CToolbox *flips = NewHudToolbox(1, CToolbox::eSelectionMode_Toggle);
    flips->AddItem(call("Flip Mask Horizontally", "", "edit_path_move_selected", "edit_path_move_unselected",
                        &CMapMaskEditor::FlipHorizontally));
    flips->AddItem(call("Flip Mask Vertically", "", "edit_path_move_selected", "edit_path_move_unselected",
                        &CMapMaskEditor::FlipVertically));
    CToolbox *brush = NewHudToolbox(1, CToolbox::eSelectionMode_Momentary);
    brush->AddItem(Named(new CModifyValueToolboxItem<float>(m_pInput, Frame("edit_mask_brush_size_unselected"), m_font,
                                                            &mask->m_brushRadius,
                                                            {"1", "2", "5", "7", "10", "15", "20"}),
                         "Brush Size", "Set the size of the mask brush"));
    CToolbox *kinds = NewHudToolbox(2, CToolbox::eSelectionMode_Radio);
    // This is the display order: water, block tower, path tower. The numbers are still the indices
    // of kHudMaskKinds and reach the painters unchanged.
    for (const unsigned kind : {2u, 0u, 1u})
        kinds->AddItem(CreateMaskKindItem(kind));
    for (CToolbox *toolbox : {accept, flips, brush, kinds})
        toolbar->AddToolbox(toolbox);
    // Only a provisional place: PushToolbar moves the toolbar to where the previous one stands.
    toolbar->SetPosition(0.0f, 0.5f * toolbar->GetScaledHeight());
    return toolbar;
}

// Builds a three-level menu for one mask kind: the kind opens the choice of brush, and each brush
// opens its own pair of add and erase painters. The painters carry the kind, the brush and the
// action, so choosing one fixes all three.
CToolboxItem *CEditorHudScreen::CreateMaskKindItem(unsigned kind)
{
    CMapMaskEditor *mask = &m_editor->m_maskEditor;
    CGraphEditor *graph = &m_editor->m_graphEditor;
    // Makes a new toolbox at each call, since both brushes need their own items. The painter's
    // last argument tells the two apart: 0 adds to the mask, 1 erases from it.
    const auto painters = [&](int brush) {
        CToolbox *toolbox = NewHudToolbox(1, CToolbox::eSelectionMode_Radio);
        toolbox->AddItem(Named(new CMaskPainterToolboxItem(m_pInput, Frame("edit_path_add_selected"),
                                                           Frame("edit_path_add_unselected"), mask, graph, kind, brush,
                                                           0),
                               "Add Mask"));
        toolbox->AddItem(Named(new CMaskPainterToolboxItem(m_pInput, Frame("edit_path_remove_selected"),
                                                           Frame("edit_path_remove_unselected"), mask, graph, kind,
                                                           brush, 1),
                               "Erase Mask"));
        return toolbox;
    };
    CToolbox *finger = painters(CMaskPainterToolboxItem::eBrush_Finger);
    auto *paintBrush = Named(new CNewToolboxToolboxItem(m_pInput, Frame("edit_mask_paintbrush_selected"),
                                                        Frame("edit_mask_paintbrush_unselected")),
                             "Paint Brush", "Paint mask using finger touch");
    paintBrush->AddToolbox(finger);
    CToolbox *path = painters(CMaskPainterToolboxItem::eBrush_Path);
    auto *pathBrush = Named(new CNewToolboxToolboxItem(m_pInput, Frame("edit_mask_road_brush_selected"),
                                                       Frame("edit_mask_road_brush_unselected")),
                            "Path Brush", "Paint mask by using a path");
    pathBrush->AddToolbox(path);
    CToolbox *brushes = NewHudToolbox(1, CToolbox::eSelectionMode_Radio);
    brushes->AddItem(paintBrush);
    brushes->AddItem(pathBrush);
    // A kind beyond the table takes the first row's frames and texts, which keeps the read inside
    // the array.
    const SHudMaskKind &table = kHudMaskKinds[kind < eMapMaskKind_Count ? kind : 0];
    auto *item = Named(new CNewToolboxToolboxItem(m_pInput, Frame(std::string(table.frameBase) + "_selected"),
                                                  Frame(std::string(table.frameBase) + "_unselected")),
                       table.title, table.description);
    item->AddToolbox(brushes);
    return item;
}

std::unique_ptr<CToolbar> CEditorHudScreen::BuildPathToolbar()
{
    auto toolbar = std::make_unique<CToolbar>(m_pInput, m_font);
    CGraphEditor *graph = &m_editor->m_graphEditor;
    using tCall = CObjectFunctionCallToolboxItem<CGraphEditor>;
    CToolbox *accept = NewHudToolbox(1, CToolbox::eSelectionMode_Momentary);
    auto *acceptItem = Named(new CObjectFunctionCallToolboxItem<CEditorHudScreen>(m_pInput, Frame("save_selected"),
                                                                                 Frame("save_unselected")),
                             "Accept Changes");
    // As with the mask, accepting passes through this screen so that m_unsaved is set; Undo calls
    // the graph editor directly.
    acceptItem->SetCall(this, &CEditorHudScreen::AcceptPaths);
    accept->AddItem(acceptItem);
    auto *undo = Named(new tCall(m_pInput, Frame("main_menu_undo_selected"), Frame("main_menu_undo_unselected")),
                       "Undo", "Reverts changes back to the last time they were accepted");
    undo->SetCall(graph, &CGraphEditor::RevertChanges);
    accept->AddItem(undo);
    // A radio toolbox, so point, node and link mode exclude each other. Each of the three items
    // opens its own toolbox of tools.
    CToolbox *modes = NewHudToolbox(2, CToolbox::eSelectionMode_Radio);
    modes->AddItem(CreatePointModeItem());
    modes->AddItem(CreateNodeModeItem());
    modes->AddItem(CreateLinkModeItem());
    for (CToolbox *toolbox : {accept, modes})
        toolbar->AddToolbox(toolbox);
    toolbar->SetPosition(0.0f, 0.5f * toolbar->GetScaledHeight());
    return toolbar;
}

CToolboxItem *CEditorHudScreen::CreatePointModeItem()
{
    CGraphEditor *graph = &m_editor->m_graphEditor;
    CToolbox *points = NewHudToolbox(2, CToolbox::eSelectionMode_Radio);
    points->AddItem(Named(new CAddPointToolboxItem(m_pInput, Frame("edit_path_add_selected"),
                                                   Frame("edit_path_add_unselected"), graph,
                                                   Frame("edit_path_node_unselected"), m_font),
                          "Add Point"));
    points->AddItem(Named(new CDeletePointToolboxItem(m_pInput, Frame("edit_path_remove_selected"),
                                                      Frame("edit_path_remove_unselected"), graph),
                          "Remove Point"));
    points->AddItem(Named(new CMovePointToolboxItem(m_pInput, Frame("edit_path_move_selected"),
                                                    Frame("edit_path_move_unselected"), graph),
                          "Move Point"));
    auto *select = Named(new CSelectPointToolboxItem(m_pInput, Frame("edit_path_select_selected"),
                                                     Frame("edit_path_select_unselected"), graph),
                         "Select Point");
    // This toolbox hangs on Select Point and acts on the points picked with that tool. Its items
    // are momentary: they do their work once and do not stay chosen like the radio tools around
    // them.
    CToolbox *selection = NewHudToolbox(3, CToolbox::eSelectionMode_Momentary);
    selection->AddItem(Named(new CChangePointNodeToolboxItem(m_pInput, Frame("edit_path_node_selected"),
                                                             Frame("edit_path_node_unselected"), graph, m_font),
                             "Change Node", "Changes the node the point belongs to"));
    selection->AddItem(Named(new CPointCurveGeneratingToolboxItem(m_pInput, Frame("edit_path_curve_selected"),
                                                                  Frame("edit_path_curve_unselected"), graph),
                             "Generate Curve", "Generates a curve from 3 consecutive points between selection"));
    selection->AddItem(Named(new CSplitPointToolboxItem(m_pInput, Frame("edit_path_split_selected"),
                                                        Frame("edit_path_split_unselected"), graph),
                             "Split", "Splits the points between 2 selected points"));
    select->AddToolbox(selection);
    points->AddItem(select);
    auto *item = Named(new CNewToolboxToolboxItem(m_pInput, Frame("edit_path_paint_selected"),
                                                  Frame("edit_path_paint_unselected")),
                       "Point Mode", "Edit individual points");
    item->AddToolbox(points);
    return item;
}

CToolboxItem *CEditorHudScreen::CreateNodeModeItem()
{
    CGraphEditor *graph = &m_editor->m_graphEditor;
    CToolbox *nodes = NewHudToolbox(3, CToolbox::eSelectionMode_Radio);
    nodes->AddItem(Named(new CAddNodeToolboxItem(m_pInput, Frame("edit_path_add_selected"),
                                                 Frame("edit_path_add_unselected"), graph),
                         "Add Node", "Adds a point for a new node"));
    nodes->AddItem(Named(new CDeleteNodeToolboxItem(m_pInput, Frame("edit_path_remove_selected"),
                                                    Frame("edit_path_remove_unselected"), graph),
                         "Delete Node"));
    nodes->AddItem(Named(new CMoveNodeToolboxItem(m_pInput, Frame("edit_path_move_selected"),
                                                  Frame("edit_path_move_unselected"), graph),
                         "Move Node", "Moves all the points in a node"));
    // Both flips are the same class and share their frames; only the last argument differs, false
    // for X and true for Y.
    nodes->AddItem(Named(new CFlipNodeToolboxItem(m_pInput, Frame("edit_path_move_selected"),
                                                  Frame("edit_path_move_unselected"), graph, false),
                         "Flip X"));
    nodes->AddItem(Named(new CFlipNodeToolboxItem(m_pInput, Frame("edit_path_move_selected"),
                                                  Frame("edit_path_move_unselected"), graph, true),
                         "Flip Y"));
    // This constructor takes the input object last, unlike its neighbours, so its argument list
    // can't be copied from them.
    nodes->AddItem(Named(new CDuplicateNodeToolboxItem(Frame("edit_mask_water_selected"),
                                                       Frame("edit_mask_water_unselected"), graph, m_pInput),
                         "Duplicate"));
    nodes->AddItem(Named(new CPathEditorNodeFlagToolboxItem(m_pInput, Frame("edit_path_flag_selected"),
                                                            Frame("edit_path_flag_unselected"), graph,
                                                            Frame("edit_path_spawn_selected"),
                                                            Frame("edit_path_spawn_unselected")),
                         "Node Flags", "Modify a node's flags"));
    auto *item = Named(new CNewToolboxToolboxItem(m_pInput, Frame("edit_path_node_selected"),
                                                  Frame("edit_path_node_unselected")),
                       "Node Mode", "Modify whole nodes");
    item->AddToolbox(nodes);
    return item;
}

CToolboxItem *CEditorHudScreen::CreateLinkModeItem()
{
    CGraphEditor *graph = &m_editor->m_graphEditor;
    CToolbox *links = NewHudToolbox(2, CToolbox::eSelectionMode_Radio);
    links->AddItem(Named(new CAddLinkToolboxItem(m_pInput, Frame("edit_path_add_selected"),
                                                 Frame("edit_path_add_unselected"), graph),
                         "Add Link", "Create a link between 2 nodes"));
    links->AddItem(Named(new CDeleteLinkToolboxItem(m_pInput, Frame("edit_path_remove_selected"),
                                                    Frame("edit_path_remove_unselected"), graph),
                         "Delete Link"));
    // Besides its own two frames the item takes two more pairs, for the underground and the attack
    // flag. Their order in the call decides which picture stands for which flag.
    links->AddItem(Named(new CPathEditorLinkFlagToolboxItem(
                             m_pInput, Frame("edit_path_flag_selected"), Frame("edit_path_flag_unselected"), graph,
                             Frame("edit_path_underground_selected"), Frame("edit_path_underground_unselected"),
                             Frame("edit_path_attack_selected"), Frame("edit_path_attack_unselected")),
                         "Link Flags", "Modify a link's flags"));
    auto *item = Named(new CNewToolboxToolboxItem(m_pInput, Frame("edit_path_link_selected"),
                                                  Frame("edit_path_link_unselected")),
                       "Link Mode", "Modify links between nodes");
    item->AddToolbox(links);
    return item;
}

void CEditorHudScreen::PushToolbar(CToolbar *toolbar)
{
    // A toolbar that is already on top is not pushed again; otherwise Close would need two presses
    // to leave it.
    if (toolbar == nullptr || (!m_stack.empty() && m_stack.back() == toolbar))
        return;
    CToolbar *previous = m_stack.empty() ? nullptr : m_stack.back();
    m_stack.push_back(toolbar);
    // The press that pushed it must not also reach the new toolbar's items under it.
    if (m_pInput != nullptr)
        m_pInput->ResetTouches();
    PlaceClose(toolbar);
    if (previous != nullptr)
        toolbar->SetPosition(previous->GetPosition().x, previous->GetPosition().y -
                                                            0.5f * previous->GetScaledHeight() +
                                                            0.5f * toolbar->GetScaledHeight());
}

void CEditorHudScreen::EditPaths() { PushToolbar(m_pathToolbar.get()); }

void CEditorHudScreen::EditMask() { PushToolbar(m_maskToolbar.get()); }

void CEditorHudScreen::AcceptPaths()
{
    if (m_editor == nullptr)
        return;
    m_editor->m_graphEditor.AcceptChanges();
    // Accepting writes no file. The flag makes RequestClose ask before quitting, until a
    // successful Save or a LoadLevel clears it.
    m_unsaved = true;
}

void CEditorHudScreen::AcceptMask()
{
    if (m_editor == nullptr)
        return;
    m_editor->m_maskEditor.AcceptChanges();
    m_unsaved = true;
}

namespace
{
// Closes the editor on YES; NO keeps it open.
class CQuitEditorAction final : public IConfirmationResultAction
{
public:
    void OnYes() override { EditorScreens::Quit(); }
    void OnNo() override {}
};
}

void CEditorHudScreen::RequestClose()
{
    // One question at a time: a further press on Close or the back key while it is open adds no
    // second one.
    if (FindChildScreen(CConfirmationScreen::kName) != nullptr)
        return;
    if (!m_unsaved)
    {
        EditorScreens::Quit();
        return;
    }
    CZorbsBaseScreen *question = GetScreenForParadigm(CConfirmationScreen::kName, GetDeviceUserInterfaceParadigm(),
                                                      m_pSystemPointers);
    if (question == nullptr)
        return;
    // Names the map and its side when a level has been loaded. Before that m_mapName is empty, and
    // the sentence simply starts with "The accepted changes".
    const std::string what =
        m_mapName.empty() ? std::string("The accepted changes")
                          : "The accepted changes of " + m_mapName + " " + EditorLevelFiles::SideWord(m_rightSide);
    SConfirmationScreenData data(nullptr, new CQuitEditorAction(), "CLOSE THE EDITOR?",
                                 what + " are not saved.\nClose the editor and lose them?");
    data.sYesText = "CLOSE";
    data.sNoText = "KEEP";
    data.sButtonNameSuffix = kQuitSuffix;
    AddScreen(question, &data, 0, -3.0f);
}

void CEditorHudScreen::PopToolbar()
{
    // The main toolbar is never popped. Going back from it means leaving the editor, which
    // RequestClose may first turn into a question.
    if (m_stack.size() <= 1)
    {
        RequestClose();
        return;
    }
    CToolbar *top = m_stack.back();
    const CVec2 at = top->GetPosition();
    // Taken before the pop so the toolbar below can hang from the same top edge. A top toolbar 60
    // high at y = 30 has its edge at 0, and a main toolbar 100 high then goes to y = 50.
    const float topEdge = at.y - 0.5f * top->GetScaledHeight();
    m_stack.pop_back();
    // Tells HandleInput that this touch is used up; otherwise the toolbar just uncovered would get
    // the same press.
    m_handled = true;
    if (m_pInput != nullptr)
        m_pInput->ResetTouches();
    CToolbar *now = m_stack.back();
    PlaceClose(now);
    now->SetPosition(at.x, topEdge + 0.5f * now->GetScaledHeight());
    // Back on the main toolbar, edits that were not accepted are thrown away, while accepted ones
    // stay in the editor. The selection is cleared first, so it can't point at links or nodes that
    // the revert removes.
    if (now == m_mainToolbar.get() && m_editor != nullptr)
    {
        for (bool &visible : m_editor->m_maskEditor.m_visible)
            visible = true;
        m_editor->m_graphEditor.SelectLink(-1);
        m_editor->m_graphEditor.SelectNode(-1);
        m_editor->m_graphEditor.RevertChanges();
        m_editor->m_maskEditor.RevertChanges();
    }
}

bool CEditorHudScreen::HandleBackButton()
{
    // The back key follows the same path as Close, one toolbar per press. It counts as handled
    // even when it only brings up the question.
    PopToolbar();
    return true;
}

void CEditorHudScreen::ButtonPressed(CBaseButton *button, SButtonCB &)
{
    if (button != nullptr && button == static_cast<CBaseButton *>(m_close.get()))
        PopToolbar();
}

CBaseButton *CEditorHudScreen::FindWidgetButton(const std::string &name) const
{
    // Searches the top toolbar only, since the others are neither drawn nor given input.
    if (CBaseButton *item = FindHudItem(GetTopToolbar(), name))
        return item;
    return nullptr;
}

void CEditorHudScreen::HandleInput(const GameTime &time)
{
    CToolbar *top = GetTopToolbar();
    if (top == nullptr || !top->IsInputEnabled() || m_pInput == nullptr)
        return;
    // Cleared for each frame before Close is processed, because PopToolbar may set it during that
    // call.
    m_handled = false;
    if (m_close && m_close->IsShownInHierarchy())
    {
        static_cast<CSprite *>(m_close.get())->Process(time.elapsed);
        m_close->Process(static_cast<IButtonDelegate *>(this));
    }
    // Close may have popped the stack.
    top = GetTopToolbar();
    // Input goes to Close, then to the toolbar, then to panning, and a touch taken by one is not
    // offered to the next.
    if (!m_handled && top->IsShown() && top->HandleInput(time.elapsed))
        m_handled = true;
    // The background pans only under the main toolbar; on the other two the touch belongs to their
    // tools.
    if (top != m_mainToolbar.get() || m_editor == nullptr)
        return;
    const CVec2 current = m_pInput->GetTouchPos(0, CInput::eTouchValue_Current);
    if (m_panning)
    {
        if (m_pInput->IsTouchInState(0, CInput::eTouchState_Ended) ||
            !m_pInput->IsTouchInState(0, CInput::eTouchState_Down))
        {
            m_panning = false;
            return;
        }
        // Passes on only the movement since the last frame: from x = 100 to 112 the background
        // moves by 12. The stored position must follow each time, or earlier movement would be
        // added again.
        m_editor->PanBackground(CVec2(current.x - m_lastTouchX, current.y - m_lastTouchY));
        m_lastTouchX = current.x;
        m_lastTouchY = current.y;
        return;
    }
    if (m_handled || !m_pInput->IsTouchInState(0, CInput::eTouchState_Began))
        return;
    const CVec2 start = m_pInput->GetTouchPos(0, CInput::eTouchValue_Start);
    // A touch that starts on the toolbar never becomes a pan, even if no item took it.
    if (m_mainToolbar->HitTest(start, 1.0f))
        return;
    m_panning = true;
    // Begins at the touch's start and not its current position, so movement made before the next
    // frame is not lost.
    m_lastTouchX = start.x;
    m_lastTouchY = start.y;
}

void CEditorHudScreen::Draw()
{
    CToolbar *top = GetTopToolbar();
    if (top == nullptr)
        return;
    if (GetScreenMetrics()->deviceClass == SScreenMetrics::kDeviceTablet && top->IsShown())
        top->SetX(CEditorScreen::LeftEdge());
    top->Draw();
    if (m_close && m_close->IsShownInHierarchy())
        m_close->Render(true);
}

void CEditorHudScreen::SelectMap()
{
    if (m_stack.empty())
        return;
    const SScreenMetrics *metrics = GetScreenMetrics();
    SEditorAssetSelectionScreenData data;
    data.x = CEditorScreen::BaseCentre().x;
    data.y = 60.0f;
    data.width = static_cast<float>(metrics->logicalWidth);
    data.height = 120.0f;
    // A quarter of the logical width per entry, in place of the default seventh of the design
    // width: 1024 gives 256.
    data.itemSpacing = static_cast<float>(metrics->logicalWidth) * 0.25f;
    data.dragOutChoice = false;
    const std::vector<STrack> tracks =
        m_pSystemPointers != nullptr && m_pSystemPointers->m_pTrackList != nullptr
            ? m_pSystemPointers->m_pTrackList->GetTracks()
            : std::vector<STrack>();
    for (const STrack &track : tracks)
    {
        // Each track adds two neighbouring entries, left then right, so even indices are left
        // sides and odd ones right. OnItemTapped depends on this order.
        for (const char *side : {" Left", " Right"})
        {
            CSprite *thumb = nullptr;
            if (m_pTextureManager != nullptr)
                thumb = new CSprite(m_pTextureManager->GetSpriteInfoPtr(kThumbSheet, track.name + "_thumb"), false,
                                    0.0f, 0.0f);
            data.entries.push_back(new Editor::CSpriteScrollerItem(track.name, track.displayName + side, thumb));
        }
    }
    auto *picker = new CEditorAssetSelectionScreen();
    AddScreen(picker, &data, 0, -2.0f);
    // Must follow AddScreen: the scroller that takes the delegate is made in the picker's Init,
    // and before that the call does nothing.
    picker->AddScrollerDelegate(this);
}

void CEditorHudScreen::OnItemTapped(CDynamicScroller *scroller, int index)
{
    if (scroller == nullptr)
        return;
    const auto *entry = dynamic_cast<const Editor::CSpriteScrollerItem *>(scroller->GetItemWrapped(index));
    if (entry == nullptr)
        return;
    // The remainder is the side: index 5 is the third track's right side, as 5 % 2 = 1. The picker
    // gets the same tap as a delegate of its own and closes itself.
    LoadLevel(entry->GetName(), index % 2);
}

void CEditorHudScreen::LoadLevel(const std::string &mapName, int side)
{
    if (m_editor == nullptr)
        return;
    m_mapName = mapName;
    m_rightSide = side > 0 ? 1 : 0;
    m_editor->SetBackgroundSprite(EditorLevelFiles::LevelFolder(mapName), mapName, side);
    EditorLevelFiles::Load(m_pFileIO, mapName, side, m_editor->m_graph, m_editor->m_mask);
    // Load fills the editor's graph and mask directly. Reverting makes both tools take up that
    // data in place of the working state of the previous level.
    m_editor->m_graphEditor.RevertChanges();
    m_editor->m_maskEditor.RevertChanges();
    m_unsaved = false;
}

void CEditorHudScreen::Save()
{
    if (m_editor == nullptr)
        return;
    const EditorLevelFiles::SSaveResult result =
        EditorLevelFiles::Save(m_pFileIO, m_mapName, m_rightSide, m_editor->m_graph, m_editor->m_mask);
    m_lastSaveText = result.text;
    // After a failed save the flag stays set, so leaving still asks. The result text is shown in
    // both cases.
    if (result.ok)
        m_unsaved = false;
    if (m_mainToolbar)
        m_mainToolbar->ShowItemInfo("Save", result.text);
    // Starts the countdown that Process runs; saving again while a notice is up begins the full
    // time anew.
    m_saveNoticeLeft = kSaveNoticeSeconds;
}

void CEditorHudScreen::Process(const GameTime &time)
{
    CZorbsBaseScreen::Process(time);
    if (m_saveNoticeLeft <= 0.0f)
        return;
    m_saveNoticeLeft -= static_cast<float>(time.elapsed);
    // Reached only while a notice is running, so it is hidden once, in the frame that crosses
    // zero: 0.02 left and 0.03 elapsed gives -0.01. Later frames return above.
    if (m_saveNoticeLeft <= 0.0f && m_mainToolbar)
        m_mainToolbar->HideItemInfo();
}
