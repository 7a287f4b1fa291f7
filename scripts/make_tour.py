#!/usr/bin/env python3
# Writes the bundled tour (sessions/tour.json and its .snapshots): one segment per feature, placed
# one after another, each on its own timeline. Usage:
#   python3 scripts/make_tour.py sessions/tour.json [raydrop] [rayscroll] [natural]
# The named features are the ones not on main yet (ray drop onto the workspace, ray scroll,
# hand-sweep scroll); with them the ray-dropped page is scrolled by ray and by hand and carried
# back to the list before the Safari picker.
import json, sys

H = []  # head keyframes
L = []  # left hand
R = []  # right hand
SNAPS = []

def r3(v):
    return [round(x, 4) for x in v]

def key(lst, t, **kw):
    k = {"time": round(t, 3)}
    for name, value in kw.items():
        name = {"target_depth": "targetDepth", "ray": "rayTarget"}.get(name, name)
        k[name] = value
    lst.append(k)

def head(t, yaw, pitch=0):
    key(H, t, rotation=[pitch, yaw, 0])

REST_R = dict(pose="relaxed", palm=[0.22, 1.0, 0.2], rotation=[0, 0, -90])
REST_L = dict(pose="relaxed", palm=[-0.2, 1.1, 0.25], rotation=[0, 0, 90])

def on(lst, t, target, depth, pose, rotation):
    key(lst, t, pose=pose, target=target, target_depth=depth, rotation=rotation)

# --- calibration: hands appear, both open palms held before the chest ---
def calibration():
    H.append({"time": 0, "position": [0, 1.6, 0], "rotation": [0, 0, 0]})
    key(L, 0, tracked=False, pose="relaxed", palm=[-0.2, 1.05, 0.2], rotation=[0, 0, 90])
    key(L, 0.8, tracked=True)
    key(L, 1.6, pose="open", palm=[-0.15, 1.35, 0.35], rotation=[0, 0, 180])
    key(L, 3.6)
    key(L, 4.2, **REST_L)
    key(R, 0, tracked=False, pose="relaxed", palm=[0.2, 1.05, 0.2], rotation=[0, 0, -90])
    key(R, 0.8, tracked=True)
    key(R, 1.6, pose="open", palm=[0.15, 1.35, 0.35], rotation=[0, 0, 180])
    key(R, 3.6)
    key(R, 4.2, **REST_R)
    SNAPS.extend([1.2, 2.6])
    return 4.2

# --- placement: the workspace stands before the user; the head looks around it ---
def look_around(t):
    head(t, 0)
    head(t + 1.0, 20)
    head(t + 2.5, -20)
    head(t + 3.5, 0)
    SNAPS.append(t + 1.0)
    return t + 3.6

# --- tap: the head turns to the status panel, a fingertip taps the recentre button; the
# workspace swings round to where the head looks ---
def tap_recenter(t):
    head(t, 0)
    head(t + 0.6, -15)
    key(R, t + 0.2, pose="point", palm=[0.05, 1.2, 0.3], rotation=[0, -30, 0])
    on(R, t + 1.0, "button:recenter", -0.08, "point", [0, -30, 0])
    key(R, t + 1.3, target_depth=-0.012)
    key(R, t + 1.5, target_depth=-0.012)
    key(R, t + 1.6, target_depth=-0.08)
    key(R, t + 2.2, **REST_R)
    SNAPS.extend([t + 1.4, t + 2.8])
    return t + 3.0

# --- ray click: the head turns back; a double pinch with the left ray on recentre brings the
# workspace back before the user ---
def ray_click(t):
    head(t, -15)
    head(t + 0.6, 0)
    key(L, t + 0.2, **REST_L)
    key(L, t + 0.8, pose="point", palm=[-0.15, 1.3, 0.3], rotation=[-25, 10, 0], rayTarget="button:recenter")
    key(L, t + 1.6, pinch=True)
    key(L, t + 1.7, pinch="pose")
    key(L, t + 1.85, pinch=True)
    key(L, t + 1.95, pinch="pose")
    key(L, t + 2.6, rayTarget=None, **REST_L)
    SNAPS.extend([t + 1.5, t + 2.4])
    return t + 2.6

# --- ray grab: a held pinch on a background card carries it to the empty workspace ---
def ray_grab(t, card="app:wechat"):
    key(R, t, pose="point", palm=[0.15, 1.3, 0.3], rotation=[-25, -10, 0], rayTarget=card)
    key(R, t + 0.8, pinch=True)
    if "raydrop" in FEATURES:
        # The drop fills the workspace: the ray then rests on the new page in its place.
        key(R, t + 2.0, rayTarget="slot:empty")
        key(R, t + 2.8, pinch="pose")
        key(R, t + 2.81, rayTarget="slot:single")
    else:
        key(R, t + 2.0, rayTarget="surface:empty-workspace")
        key(R, t + 2.8, pinch="pose")
    key(R, t + 3.4, rayTarget=None, **REST_R)
    SNAPS.append(t + 2.7)
    return t + 3.8

# --- Safari picker: the Safari card held 3 s, carried to the empty workspace, a tab tapped ---
def safari_picker(t):
    key(R, t, pose="relaxed", palm=[0.25, 1.2, 0.3], rotation=[0, 0, -90])
    on(R, t + 0.2, "app:safari", -0.15, "open", [-90, 30, 0])
    key(R, t + 0.6, target_depth=0.0)
    key(R, t + 3.9, target_depth=0.0)
    key(R, t + 4.1, target_depth=-0.12)
    key(R, t + 5.0, pose="open", palm=[0.0, 1.48, 0.45], rotation=[-90, 0, 0])
    key(R, t + 5.3)
    key(R, t + 5.5, pose="fist")
    key(R, t + 5.9, pinch=False)
    key(R, t + 6.2, pose="relaxed")
    key(R, t + 6.6, pose="relaxed", pinch="pose", palm=[0.3, 1.1, 0.25], rotation=[0, 0, -90])
    if "natural" in FEATURES:
        # Head-on to the front tab card, so the approach is no sweep across the picker.
        on(R, t + 7.2, "picker:open:tab:tab-workspace", -0.15, "point", [0, 0, 0])
        key(R, t + 7.8, target_depth=-0.035)
        key(R, t + 8.1, target_depth=-0.012)
        key(R, t + 8.3, target_depth=-0.012)
        key(R, t + 8.4, target_depth=-0.035)
        key(R, t + 8.6, target_depth=-0.15)
    else:
        key(R, t + 7.2, pose="point", palm=[0.1, 1.25, 0.25], rotation=[0, 0, 0])
        on(R, t + 7.8, "picker:open:tab:tab-codex", -0.08, "point", [0, 0, 0])
        key(R, t + 8.1, target_depth=-0.012)
        key(R, t + 8.3, target_depth=-0.012)
        key(R, t + 8.4, target_depth=-0.08)
    key(R, t + 9.0, pose="relaxed", palm=[0.3, 1.1, 0.15], rotation=[0, 0, -90])
    SNAPS.extend([t + 2.2, t + 8.2, t + 9.4])
    return t + 9.6

# --- palm attach and commit: an open palm held 3 s on Codex, carried to the lower band, a fist ---
def palm_attach(t, card="app:codex", drop=(0.0, 1.43, 0.45)):
    on(R, t, card, -0.15, "open", [-90, 30, 0])
    # The palm presses a centimetre into the card; the displayed palm stays in front of it.
    key(R, t + 0.4, target_depth=0.01)
    key(R, t + 3.7, target_depth=0.01)
    key(R, t + 3.9, target_depth=-0.12)
    key(R, t + 4.8, pose="open", palm=list(drop), rotation=[-90, 0, 0])
    key(R, t + 5.1)
    key(R, t + 5.3, pose="fist")
    # The hand opens on the new page, its displayed palm held in front of it, then pulls back.
    key(R, t + 5.8, pose="relaxed", pinch=False)
    key(R, t + 6.4)
    key(R, t + 6.7, pose="relaxed", palm=[drop[0], drop[1], drop[2] - 0.15], rotation=[-90, 0, 0])
    key(R, t + 7.1, pose="relaxed", palm=[0.3, 1.2, 0.1], rotation=[0, 0, -90])
    key(R, t + 7.5, pinch="pose", **REST_R)
    SNAPS.extend([t + 2.0, t + 4.9, t + 6.2])
    return t + 7.9

CLOSE = [0.178, 1.692, 0.320]  # the settings panel's close button, with the workspace straight ahead
# --- palm attach and commit of a page: an open palm held 3 s on the page, carried back to the list ---
def page_return(t):
    on(R, t, "slot:single", -0.15, "open", [-90, 0, 0])
    key(R, t + 0.4, target_depth=0.0)
    key(R, t + 3.7, target_depth=0.0)
    key(R, t + 3.9, target_depth=-0.12)
    on(R, t + 4.8, "background:return", 0.0, "open", [-90, 0, 0])
    key(R, t + 5.1)
    key(R, t + 5.3, pose="fist")
    key(R, t + 5.8, pinch=False)
    key(R, t + 6.2, target_depth=-0.12)
    key(R, t + 6.4, pose="relaxed")
    key(R, t + 6.9, pinch="pose", **REST_R)
    SNAPS.extend([t + 2.0, t + 4.9])
    return t + 7.2

# --- layout settings: the gear, a slider drag, a pull back releases and commits ---
def settings(t):
    key(R, t, pose="point", pinch=False, palm=[-0.2, 1.1, 0.1], rotation=[0, 0, 0])
    on(R, t + 0.8, "button:settings", -0.08, "point", [0, 0, 0])
    key(R, t + 1.1, target_depth=-0.012)
    key(R, t + 1.3, target_depth=-0.012)
    key(R, t + 1.4, target_depth=-0.08)
    on(R, t + 2.2, "settings:slider:left-angle", -0.08, "point", [0, 0, 0])
    key(R, t + 2.6, target_depth=-0.005)
    key(R, t + 3.4, target_depth=-0.005)
    key(R, t + 3.6, target_depth=-0.1)
    key(R, t + 4.2, target_depth=-0.1)
    key(R, t + 4.6, target_depth=-0.22)
    # The close button's tap closes the panel, and its key with it: the press and the pull back
    # are placed by the palm (the point pose's fingertip is 11.35 cm ahead of the palm, 4 cm inward).
    on(R, t + 5.2, "button:settings-close", -0.08, "point", [0, 0, 0])
    press = [CLOSE[0] + 0.0399, CLOSE[1], CLOSE[2] - 0.012 - 0.1135]
    key(R, t + 5.5, pose="point", palm=press, rotation=[0, 0, 0])
    key(R, t + 5.7)
    key(R, t + 5.8, pose="point", palm=[press[0], press[1], press[2] - 0.07], rotation=[0, 0, 0])
    key(R, t + 6.1, pose="point", palm=[press[0], press[1] - 0.1, press[2] - 0.15], rotation=[0, 0, 0])
    key(R, t + 6.7, pinch="pose", **REST_R)
    SNAPS.extend([t + 3.0, t + 5.6])
    return t + 7.0

# --- the pet: the head turns left; a pat, a stroke and a cheek poke ---
def pet(t):
    head(t, 0)
    head(t + 0.6, -28)
    key(R, t, pose="point", palm=[-0.1, 1.15, 0.08], rotation=[0, -40, 0])
    on(R, t + 0.6, "pet:head", -0.03, "point", [0, -40, 0])
    key(R, t + 0.8, target_depth=0.004)
    key(R, t + 0.95, target_depth=0.004)
    key(R, t + 1.1, target_depth=-0.04)
    on(R, t + 2.4, "pet:head-left", -0.03, "point", [0, -40, 0])
    key(R, t + 2.6, target_depth=0.004)
    on(R, t + 3.0, "pet:head-right", 0.004, "point", [0, -40, 0])
    on(R, t + 3.4, "pet:head-left", 0.004, "point", [0, -40, 0])
    on(R, t + 3.8, "pet:head-right", 0.004, "point", [0, -40, 0])
    key(R, t + 4.0, target_depth=-0.05)
    on(R, t + 4.6, "pet:cheek", -0.03, "point", [0, -40, 0])
    key(R, t + 4.8, target_depth=0.003)
    key(R, t + 4.95, target_depth=0.003)
    key(R, t + 5.1, target_depth=-0.05)
    key(R, t + 5.6, pose="point", palm=[-0.15, 1.15, 0.05], rotation=[0, -40, 0])
    key(R, t + 6.2, **REST_R)
    head(t + 6.4, -28)
    head(t + 7.2, 0)
    SNAPS.extend([t + 0.9, t + 3.2, t + 4.9])
    return t + 7.4

# --- hand-sweep scroll: a fingertip sweeps the page up ---
def natural_page_sweep(t):
    key(R, t, pose="point", pinch=False, palm=[0.05, 1.3, 0.2], rotation=[0, 0, 0])
    on(R, t + 0.4, "slot:single", -0.08, "point", [0, 0, 0])
    R[-1]["targetOffset"] = [0, -0.04]
    key(R, t + 0.7, target_depth=-0.005)
    key(R, t + 0.9)
    key(R, t + 1.5, targetOffset=[0, 0.04])
    key(R, t + 1.6, targetOffset=[0, 0.05], target_depth=-0.12)
    key(R, t + 2.3, pinch="pose", **REST_R)
    SNAPS.append(t + 1.2)
    return t + 2.6

# --- hand-sweep scroll: the head turns to the list, a fingertip sweeps it down to its top ---
def natural_list_sweep(t):
    head(t, 0)
    head(t + 0.6, 20)
    key(R, t + 0.2, pose="point", pinch=False, palm=[0.1, 1.2, 0.3], rotation=[0, 0, 0])
    key(R, t + 0.8, target="background:list", targetOffset=[0, 0.12], target_depth=-0.08)
    key(R, t + 1.1, target_depth=-0.005)
    key(R, t + 1.3)
    key(R, t + 2.1, targetOffset=[0, -0.12])
    key(R, t + 2.2, targetOffset=[0, -0.14], target_depth=-0.12)
    key(R, t + 2.9, pinch="pose", **REST_R)
    head(t + 2.6, 20)
    head(t + 3.2, 0)
    SNAPS.append(t + 1.7)
    return t + 3.2

# --- ray scroll: a pinch drags the right ray up the page, then up the list ---
def ray_scroll(t):
    key(R, t, pose="point", palm=[0.17, 1.2, 0.28], rotation=[-25, -10, 0], rayTarget="slot:single", rayOffset=[0, -0.05, 0])
    key(R, t + 0.6, palm=[0.17, 1.15, 0.28])
    key(R, t + 0.8, pinch=True)
    key(R, t + 1.6, rayOffset=[0, 0.05, 0], palm=[0.17, 1.25, 0.28])
    key(R, t + 1.8, pinch="pose")
    if "natural" not in FEATURES:
        # Without the hand sweep that brings the list back, only the page is scrolled.
        key(R, t + 2.4, rayTarget=None, rayOffset=[0, 0, 0], **REST_R)
        SNAPS.append(t + 1.3)
        return t + 2.8
    key(R, t + 2.4, rayTarget="background:list", rayOffset=[0, -0.07, 0], palm=[0.17, 1.13, 0.28])
    key(R, t + 2.7, pinch=True)
    key(R, t + 3.15, pinch="pose", rayOffset=[0, 0.06, 0], palm=[0.17, 1.26, 0.28])
    key(R, t + 3.3, rayOffset=[0, 0.09, 0], palm=[0.17, 1.3, 0.28])
    key(R, t + 4.0, rayTarget=None, rayOffset=[0, 0, 0], **REST_R)
    SNAPS.extend([t + 1.3, t + 3.0])
    return t + 4.3

# --- demo mode: the demo button enters it, a notification's play button, the demo button leaves ---
def demo_mode(t):
    def tap(at, key_name):
        key(R, at, pose="point", palm=[0.0, 1.1, 0.3], rotation=[0, -30, 0])
        on(R, at + 0.6, key_name, -0.08, "point", [0, -30, 0])
        key(R, at + 0.9, target_depth=-0.012)
        key(R, at + 1.1, target_depth=-0.012)
        key(R, at + 1.2, target_depth=-0.08)
        key(R, at + 1.8, **REST_R)
    head(t, 0)
    head(t + 0.6, -22)
    tap(t + 0.4, "button:demo")
    tap(t + 3.0, "button:demo-music-play")
    head(t + 5.2, -22)
    head(t + 5.8, 20)
    head(t + 6.4, 20)
    head(t + 7.0, -22)
    tap(t + 6.6, "button:demo")
    head(t + 9.0, -22)
    head(t + 9.6, 0)
    SNAPS.extend([t + 2.0, t + 4.0, t + 6.1, t + 8.9])
    return t + 9.8

STARTS = {}
# Features landed on main; more can be named on the command line.
FEATURES = {"demo", "raydrop", "rayscroll"} | set(sys.argv[2:])
def build():
    t = calibration()
    STARTS["look_around"] = t
    t = look_around(t)
    STARTS["tap_recenter"] = t
    t = tap_recenter(t)
    STARTS["ray_click"] = t
    t = ray_click(t)
    STARTS["ray_grab"] = t
    t = ray_grab(t)
    if "rayscroll" in FEATURES:
        STARTS["ray_scroll"] = t
        t = ray_scroll(t)
    if "natural" in FEATURES:
        STARTS["natural_page_sweep"] = t
        t = natural_page_sweep(t)
    if "raydrop" in FEATURES:
        STARTS["page_return"] = t
        t = page_return(t)
    if "natural" in FEATURES:
        STARTS["natural_list_sweep"] = t
        t = natural_list_sweep(t)
    elif "raydrop" in FEATURES:
        # The returned card scrolls the list; its "上移" button brings Safari back into view.
        STARTS["list_previous"] = t
        key(R, t, pose="point", pinch=False, palm=[0.15, 1.3, 0.2], rotation=[0, 30, 0])
        on(R, t + 0.6, "button:background-previous", -0.08, "point", [0, 30, 0])
        key(R, t + 0.9, target_depth=-0.012)
        key(R, t + 1.1, target_depth=-0.012)
        key(R, t + 1.2, target_depth=-0.08)
        key(R, t + 1.8, pinch="pose", **REST_R)
        t += 2.2
    STARTS["safari_picker"] = t
    t = safari_picker(t)
    STARTS["palm_attach"] = t
    t = palm_attach(t)
    if "demo" in FEATURES:
        STARTS["demo_mode"] = t
        t = demo_mode(t)
    STARTS["settings"] = t
    t = settings(t)
    STARTS["pet"] = t
    t = pet(t)
    SNAPS.append(t)
    return t + 0.6

duration = build()
session = {
    "name": "tour",
    "frameRate": 72,
    "duration": round(duration, 3),
    "headset": {"hmdPresent": True, "userPresent": True, "inputFocus": True, "vrFocus": True},
    "head": H,
    "hands": {"left": L, "right": R},
    "events": [],
}

def dump(o, indent=0):
    pad = "    " * indent
    if isinstance(o, dict) and any(isinstance(v, (list, dict)) and k in ("head", "hands", "left", "right", "headset", "events") for k, v in o.items()):
        items = []
        for k, v in o.items():
            items.append(pad + "    " + json.dumps(k) + ": " + dump(v, indent + 1).lstrip())
        return pad + "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(o, list) and o and isinstance(o[0], dict):
        return pad + "[\n" + ",\n".join(pad + "    " + json.dumps(x, ensure_ascii=False) for x in o) + "\n" + pad + "]"
    return pad + json.dumps(o, ensure_ascii=False)

out = sys.argv[1]
with open(out, "w") as f:
    f.write(dump(session) + "\n")
with open(out.replace(".json", ".snapshots"), "w") as f:
    for s in sorted(set(round(x, 2) for x in SNAPS)):
        f.write(f"{s:g}\n")
print("segments", STARTS)
print("duration", duration, "snapshots", len(set(SNAPS)))
