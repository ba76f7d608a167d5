#!/usr/bin/env python3
"""Writes the scenes of chapter two (content/scenes/Level02NN.json): the enamelled workshop machine every level
stands on and each level's parts on it. Run it after changing a layout: python3 tools/workshop_scenes.py

The machine: a deep green enamel face in a brass frame on a dark bench, cream enamel plates behind the parts
that belong together, copper pipes between them. The camera looks straight down: screen-up is -Z,
screen-right +X; a cog's or valve's angle grows clockwise on screen from the right."""
import json
import math
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")


def plate(name, pos, size, mat="Materials/EnamelInset", trim=True):
    parts=[{"shape":"box","position":[0,0.01,0],"size":[size[0],0.02,size[1]]}]
    mats=[mat]
    if trim:
        parts.append({"shape":"box","position":[0,0.005,0],"size":[size[0]+0.08,0.01,size[1]+0.08],"material":1})
        mats.append("Materials/BrassTrim")
    return {"name":name,"position":[pos[0],0,pos[1]],"components":[{"type":"MeshRenderer","parts":parts,"materials":mats}]}

def part(prefab, name, pos, scale=None, rot=None):
    o={"prefab":prefab,"name":name,"position":[pos[0],0,pos[1]]}
    if scale is not None: o["scale"]=scale
    if rot is not None: o["rotation"]=rot
    return o

def copper(name, a, b, d=0.14):
    # a straight copper pipe on the plate from a to b (panel coordinates x, z)
    dx=b[0]-a[0]; dz=b[1]-a[1]; L=math.hypot(dx,dz)
    ang=math.degrees(math.atan2(dz,dx))
    return {"name":name,"position":[(a[0]+b[0])/2,0,(a[1]+b[1])/2],"rotation":[0,-ang,0],
            "components":[{"type":"MeshRenderer","parts":[{"shape":"cylinder","position":[0,0.12,0],"rotation":[0,0,90],"size":[d,L,d]}],
                           "materials":["Materials/GadgetCopper"]}]}

def scene(level, comment, w, h, cz, children, camrot=None):
    x0=w/2-0.13; z0=h/2-0.13
    screws=[part("Screw","Screw%d"%(i+1),(sx*x0, cz+sz*z0)) for i,(sx,sz) in enumerate([(-1,-1),(-1,1),(1,-1),(1,1)])]
    objs=[
      {"name":"Main Camera","position":[0,10,0],"rotation":[-90,0,0],
       "comment":"Looks straight down at the panel: screen-up is -Z, screen-right +X.",
       "components":[{"type":"Camera","fieldOfView":40,"backgroundColor":[0.07,0.055,0.045,1]}]},
      {"name":"Background","position":[0,-1.5,0],
       "comment":"The bench the machine stands on; hidden with the machine for the cutscene.",
       "components":[{"type":"MeshRenderer","parts":[{"shape":"box","size":[48,0.1,48]}],"materials":["Materials/WorkshopBackdrop"]}]},
      {"name":"CameraPivot","comment":"The machine; the orbit turns it. Gadgets stand on the panel's top face (y = 0).",
       "children":[
         {"name":"Panel","position":[0,0,cz],"components":[{"type":"MeshRenderer","parts":[
            {"shape":"box","position":[0,-0.15,0],"size":[w,0.3,h]},
            {"shape":"box","position":[0,-0.16,0],"size":[w+0.12,0.28,h+0.12],"material":1}],
            "materials":["Materials/EnamelPlate","Materials/BrassTrim"]}]}
       ]+screws+children},
      {"name":"LevelController","components":[{"type":"InputController"},{"type":"LevelFinished"},{"type":level+"Controller"}]},
      {"name":"UIScripts","components":[{"type":"UIScripts","stars0":"GUI/stars0","stars1":"GUI/stars1","stars2":"GUI/stars2","stars3":"GUI/stars3"}],
       "children":[{"prefab":"inGameGUI"}]}
    ]
    return {"comment":comment,"objects":objs}

def fmt(o, ind=0):
    # compact JSON: short lists and leaf objects on one line
    s=json.dumps(o)
    if len(s)+ind<=112 or not isinstance(o,(dict,list)): return s
    pad=' '*(ind+2)
    if isinstance(o,dict):
        items=[pad+json.dumps(k)+": "+fmt(v,ind+2) for k,v in o.items()]
        return "{\n"+",\n".join(items)+"\n"+' '*ind+"}"
    items=[pad+fmt(v,ind+2) for v in o]
    return "[\n"+",\n".join(items)+"\n"+' '*ind+"]"

def write(level, sc):
    open(os.path.join(ROOT, 'content', 'scenes', level + '.json'), 'w').write(fmt(sc)+"\n")

def levels():
    # 0201: valve at the top left, four pipes down the left and up the right, the lamp at the top right.
    ch=[plate("ValvePlate",(-0.95,-1.85),(1.6,1.5)),
        part("Pipe028","Pipe028_1",(-0.95,-1.85),1.25),
        copper("Feed",(-0.95,-1.2),(-0.95,-1.1)),
        part("Pipe02","Pipe02_1",(-0.95,-0.45),1.2,[0,90,0]),
        part("Pipe02","Pipe02_2",(-0.95,0.95),1.2,[0,90,0]),
        copper("Bend",(-0.95,1.75),(0.95,1.75),0.2),
        copper("BendL",(-0.95,1.6),(-0.95,1.82),0.2),
        copper("BendR",(0.95,1.6),(0.95,1.82),0.2),
        part("Pipe02","Pipe02_3",(0.95,0.95),1.2,[0,-90,0]),
        part("Pipe02","Pipe02_4",(0.95,-0.45),1.2,[0,-90,0]),
        plate("LampPlate",(0.95,-1.85),(1.3,1.3)),
        part("Light021","Light021_1",(0.95,-1.85),1.6)]
    write("Level0201", scene("Level0201","The valve at the top left feeds a run of four glowing pipes, down the left and up the right, to the lamp at the top right.",3.9,5.0,-0.05,ch))

    # 0202: three progress lights, the target counter on its brass plate, the player's counter, the wheel and the stamp.
    ch=[part("Light021","Light021_%d"%(i+1),(x,-2.15),0.9) for i,x in enumerate([-0.85,0,0.85])]
    ch+=[plate("TargetPlate",(0,-1.05),(1.6,1.3),"Materials/GadgetBrass"),
         part("Counter02","Counter02_2",(0,-1.05),1.3),
         plate("CounterPlate",(0,0.35),(1.6,1.3)),
         part("Counter02","Counter02_1",(0,0.35),1.3),
         part("Wheel02","Wheel02_1",(-0.6,1.95),1.75),
         part("Button022","Button022_1",(1.2,1.95),1.1)]
    write("Level0202", scene("Level0202","Three progress lights at the top; below them the target counter on its brass plate, then the counter the wheel rolls; at the bottom the wheel and the square stamp.",3.9,5.6,0.0,ch))

    # 0203: the large cog with its three lights a third of a turn apart, the spring below.
    cz=-0.7; r=1.3
    ch=[plate("CogPlate",(0,cz),(3.3,3.3))]
    ch.append(part("Cog021","Cog021_1",(0,cz),1.9))
    for i,th in enumerate([120,240,360]):
        t=math.radians(th)
        ch.append(part("Light021","Light021_%d"%(i+1),(round(r*math.cos(t),3),round(cz+r*math.sin(t),3)),0.8))
    ch+=[copper("Shaft",(0,cz+0.9),(0,1.35),0.18),
         part("Spring02","Spring02_1",(0,1.95),1.6)]
    write("Level0203", scene("Level0203","The large cog on a cream plate with three lights a third of a turn apart round it (the next one blinks); the wind-up spring that drives it below.",3.9,5.6,0.0,ch))

    # 0204: two progress lights, the target counter on brass, the counter the wheel rolls, the wheel and the
    # knob that locks it.
    ch=[part("Light021","Light021_%d"%(i+1),(x,-2.15),0.9) for i,x in enumerate([-0.5,0.5])]
    ch+=[plate("TargetPlate",(0,-1.05),(1.6,1.3),"Materials/GadgetBrass"),
         part("Counter02","Counter02_2",(0,-1.05),1.3),
         plate("CounterPlate",(0,0.35),(1.6,1.3)),
         part("Counter02","Counter02_1",(0,0.35),1.3),
         part("Wheel02","Wheel02_1",(-0.6,1.95),1.75),
         plate("LockPlate",(1.2,1.95),(1.2,1.2)),
         part("Knob02","Knob02_1",(1.2,1.95),1.15)]
    write("Level0204", scene("Level0204","Two progress lights at the top; the target counter on its brass plate, then the counter the wheel rolls; at the bottom the wheel, which springs back when let go unlocked, and the knob that locks it.",3.9,5.6,0.0,ch))

    # 0205: a train of three cogs with a yellow notch at the right of each, the wheel that drives them and
    # the stamp; two lights at the top right.
    cogs=[("Cog021","Cog021_1",(-0.55,-1.2),2.0,0.9),("Cog022","Cog022_1",(0.85,-0.2),1.9,0.665),
          ("Cog023","Cog023_1",(1.15,0.95),1.8,0.45)]
    ch=[plate("CogPlate",(0.2,-0.45),(3.3,3.4))]
    for prefab,name,pos,sc,r in cogs:
        ch.append(part(prefab,name,pos,sc))
        ch.append({"name":name+"Notch","position":[round(pos[0]+r+0.12,3),0,pos[1]],"components":[{"type":"MeshRenderer",
                   "parts":[{"shape":"box","position":[0,0.03,0],"size":[0.16,0.04,0.07]}],"materials":["Materials/GadgetYellow"]}]})
    ch+=[part("Light021","Light021_%d"%(i+1),(x,-2.45),0.75) for i,x in enumerate([0.95,1.55])]
    ch+=[part("Wheel02","Wheel02_1",(-0.65,2.0),1.6),
         part("Button022","Button022_1",(1.2,2.05),1.1)]
    write("Level0205", scene("Level0205","A train of three cogs on a cream plate, each with a yellow notch at its right; the wheel that drives them and the square stamp below; two progress lights at the top right.",3.9,5.8,-0.05,ch))

    # 0206: the tank's meter with its three marks as square lights round the dial, the main lamp, and the
    # valve that fills the tank.
    mz=-0.85; sc=1.9; pivot=mz+0.18*sc; r=1.45
    ch=[plate("MeterPlate",(0,mz-0.2),(3.6,2.7)),
        part("Meter021","Meter021_1",(0,mz),sc)]
    for i,v in enumerate([0.5,0.8,0.3]):
        a=math.pi*v
        ch.append(part("Light022","Light022_%d"%(i+1),(round(-math.cos(a)*r,3),round(pivot-math.sin(a)*r,3)),0.6))
    ch+=[part("Light021","Light021_1",(1.15,1.1),1.1),
         copper("Feed",(-1.1,0.55),(-1.1,1.5)),
         part("Pipe028","Pipe028_1",(-0.75,1.95),1.3)]
    write("Level0206", scene("Level0206","The tank's half-turn meter on a cream plate, its three marks shown by square lights round the dial (the asked one blinks); the main lamp at the right, and the valve that fills the tank at the bottom.",3.9,5.6,0.0,ch))

    # 0207: three rows of valve and pipe, the water snaking down from the first valve to the lamp; the
    # spring that runs the pump at the bottom.
    rows=[-1.95,-0.6,0.75]
    ch=[plate("PumpPlate",(-0.55,2.2),(1.7,1.5))]
    for i,z in enumerate(rows):
        left=i%2==0
        vx=-1.05 if left else 1.05
        px=0.55 if left else -0.55
        ch.append(part("Pipe028","Pipe028_%d"%(i+1),(vx,z),1.0))
        ch.append(part("Pipe02","Pipe02_%d"%(i+1),(px,z),1.15))
    ch+=[copper("Drop1",(1.2,-1.8),(1.2,-0.95),0.16),
         copper("Drop2",(-1.2,-0.45),(-1.2,0.4),0.16),
         copper("Drop3",(1.2,0.9),(1.2,1.45),0.16),
         part("Light021","Light021_1",(1.2,1.95),1.2),
         part("Spring02","Spring02_1",(-0.55,2.2),1.3)]
    write("Level0207", scene("Level0207","Three rows of valve and glowing pipe: the water snakes from the first valve at the top left through each pipe to the next valve and on to the lamp at the bottom right; the wind-up spring that runs the pump at the bottom left.",3.9,5.9,0.1,ch))

    # 0208: the safe: three cogs with their notches above them and a light over each, the three wheels below.
    xs=[-1.25,0.0,1.25]
    cogs=[("Cog021",1.3,0.585),("Cog022",1.5,0.525),("Cog023",1.9,0.475)]
    ch=[plate("DialPlate",(0,-0.55),(3.6,2.6)),
        plate("LampPlate",(0,-2.35),(1.1,0.9),"Materials/GadgetBrass"),
        part("Light022","Light022_1",(0,-2.35),1.0)]
    for i,(x,(prefab,sc,r)) in enumerate(zip(xs,cogs)):
        ch.append(part("Light021","Light021_%d"%(i+1),(x,-1.45),0.65))
        ch.append(part(prefab,"%s_1"%prefab,(x,-0.25),sc))
        ch.append({"name":"Notch%d"%(i+1),"position":[x,0,round(-0.25-r-0.12,3)],"components":[{"type":"MeshRenderer",
                   "parts":[{"shape":"box","position":[0,0.03,0],"size":[0.07,0.04,0.16]}],"materials":["Materials/GadgetYellow"]}]})
        ch.append(part("Wheel02","Wheel02_%d"%(i+1),(x,1.6),1.15))
    write("Level0208", scene("Level0208","The safe: three cogs on a cream plate, each with a yellow notch above it and a round light over that (lit: its wheel turns); the main square lamp on brass at the top; the three wheels below.",3.9,5.6,0.0,ch))


def late_levels():
    # Levels 0214 to 0218 (slots 33 to 37).
    def notch(name, x, z, across=False):
        size=[0.16,0.04,0.07] if across else [0.07,0.04,0.16]
        return {"name":name,"position":[round(x,3),0,round(z,3)],"components":[{"type":"MeshRenderer",
                "parts":[{"shape":"box","position":[0,0.03,0],"size":size}],"materials":["Materials/GadgetYellow"]}]}

    # 0214: the clockwork: the large and the small cog side by side with a yellow notch above each, the lamp
    # on brass at the top, the spring that drives the train and the lever that shifts its gear below, three
    # studs beside the lever for its three gears.
    ch=[plate("LampPlate",(0,-2.3),(1.1,0.9),"Materials/GadgetBrass"),
        part("Light021","Light021_1",(0,-2.3),1.0),
        plate("CogPlate",(0,-0.5),(3.6,2.7)),
        part("Cog021","Cog021_1",(-0.65,-0.3),2.0),
        notch("Notch1",-0.65,-0.3-1.1),
        part("Cog023","Cog023_1",(1.05,-0.3),1.8),
        notch("Notch2",1.05,-0.3-0.6),
        copper("Shaft",(-0.65,0.6),(-0.65,1.3),0.18),
        part("Spring02","Spring02_1",(-0.65,1.95),1.5),
        plate("GearPlate",(1.05,1.9),(1.3,1.75)),
        part("Lever02","Lever02_1",(1.05,1.95),1.3)]
    for i in range(3):
        ch.append({"name":"Gear%d"%(i+1),"position":[0.5,0,round(2.35-0.4*i,3)],"components":[{"type":"MeshRenderer",
                   "parts":[{"shape":"cylinder","position":[0,0.03,0],"size":[0.09+0.04*i,0.04,0.09+0.04*i]}],
                   "materials":["Materials/GadgetYellow"]}]})
    write("Level0214", scene("Level0214","The clockwork: the large and the small cog on a cream plate, a yellow notch above each; the lamp on brass at the top; below, the spring that drives the train and the lever that shifts its gear, with three studs (small to large) for its three gears.",3.9,5.6,0.0,ch))

    # 0215: the filling station: a feed along the top to three valves, each over its glowing pipe and the
    # push-on button that pours it into the tank, with its worth in studs (1, 3, 5) beside the button; at the
    # bottom the tank's counter on cream, the target's on brass, and the lamp between them.
    xs=[-1.25,0.0,1.25]
    ch=[copper("Feed",(-1.25,-2.55),(1.25,-2.55),0.16)]
    for i,x in enumerate(xs):
        ch+=[copper("Drop%d"%(i+1),(x,-2.6),(x,-2.3),0.16),
             part("Pipe028","Pipe028_%d"%(i+1),(x,-1.75),0.9,[0,90,0]),
             part("Pipe02","Pipe02_%d"%(i+1),(x,-0.55),1.0,[0,90,0]),
             plate("PourPlate%d"%(i+1),(x,0.7),(1.05,0.95)),
             part("Button021","Button021_%d"%(i+1),(x-0.12,0.7),0.8)]
        n=[1,3,5][i]
        for j in range(n):
            ch.append({"name":"Worth%d_%d"%(i+1,j+1),"position":[round(x+0.36,3),0,round(0.7+(j-(n-1)/2)*0.17,3)],
                       "components":[{"type":"MeshRenderer","parts":[{"shape":"cylinder","position":[0,0.03,0],"size":[0.11,0.04,0.11]}],
                                      "materials":["Materials/GadgetYellow"]}]})
        ch.append(copper("Run%d"%(i+1),(x,1.2),(x,1.45),0.14))
    ch+=[copper("Collector",(-1.25,1.45),(1.25,1.45),0.16),
         plate("TankPlate",(-1.1,2.15),(1.2,1.05)),
         part("Counter02","Counter02_1",(-1.1,2.15),0.9),
         plate("TargetPlate",(1.1,2.15),(1.2,1.05),"Materials/GadgetBrass"),
         part("Counter02","Counter02_2",(1.1,2.15),0.9),
         part("Light021","Light021_1",(0,2.15),1.0)]
    write("Level0215", scene("Level0215","The filling station: a feed along the top to three valves, each over its glowing pipe and the push-on button that pours it into the tank, its worth in yellow studs (1, 3, 5) beside it; at the bottom the tank's counter on cream, the target's on brass, the lamp between them.",3.9,5.9,0.0,ch))

    # 0216: the signal tower: the main square lamp on brass at the top; the lever at the left with a light at
    # the top of its travel (step 1) and one at its foot (step 4); the counter the wheel rolls at the right
    # with its light above (step 2); the wheel at the bottom and the knob that locks it with its light (step 3).
    ch=[plate("LampPlate",(0,-2.3),(1.1,0.9),"Materials/GadgetBrass"),
        part("Light022","Light022_1",(0,-2.3),1.0),
        plate("LeverPlate",(-0.95,-0.85),(1.6,2.1)),
        part("Lever02","Lever02_1",(-1.15,-0.85),1.3),
        part("Light021","Light021_1",(-0.4,-1.5),0.6),
        part("Light021","Light021_4",(-0.4,-0.2),0.6),
        part("Light021","Light021_2",(0.95,-1.5),0.6),
        plate("CounterPlate",(0.95,-0.45),(1.4,1.15)),
        part("Counter02","Counter02_1",(0.95,-0.45),1.05),
        part("Wheel02","Wheel02_1",(-0.6,1.55),1.7),
        plate("LockPlate",(1.2,1.55),(1.2,1.2)),
        part("Knob02","Knob02_1",(1.2,1.55),1.1),
        part("Light021","Light021_3",(1.2,0.6),0.6)]
    write("Level0216", scene("Level0216","The signal tower: the main square lamp on brass at the top; the lever at the left with a light at the top of its travel (step 1) and one at its foot (step 4); the counter the wheel rolls at the right with its light above it (step 2); the wheel at the bottom and the knob that locks it, its light above it (step 3).",3.9,5.6,0.0,ch))

    # 0217: the regulator: the counter of seconds in the band and the lamp at the top; the meter with its
    # yellow band of studs (0.45 to 0.6); below, the spring and the large cog it turns at the left, the wheel
    # and the small cog it turns at the right.
    mz=-0.5; sc=1.6; pivot=mz+0.18*sc; r=1.15
    ch=[plate("CounterPlate",(-0.85,-2.15),(1.2,0.95)),
        part("Counter02","Counter02_1",(-0.85,-2.15),0.8),
        plate("LampPlate",(0.9,-2.15),(1.1,0.95),"Materials/GadgetBrass"),
        part("Light021","Light021_1",(0.9,-2.15),1.0),
        plate("MeterPlate",(0,mz-0.15),(3.4,2.0)),
        part("Meter021","Meter021_1",(0,mz),sc)]
    for i,v in enumerate([0.45,0.5,0.55,0.6]):
        a=math.pi*v
        ch.append({"name":"Band%d"%(i+1),"position":[round(-math.cos(a)*r,3),0,round(pivot-math.sin(a)*r,3)],
                   "components":[{"type":"MeshRenderer","parts":[{"shape":"cylinder","position":[0,0.03,0],"size":[0.12,0.04,0.12]}],
                                  "materials":["Materials/GadgetYellow"]}]})
    ch+=[part("Cog021","Cog021_1",(-0.95,0.95),0.95),
         copper("SpringShaft",(-0.95,1.35),(-0.95,1.55),0.16),
         part("Spring02","Spring02_1",(-0.95,2.05),1.3),
         part("Cog023","Cog023_1",(0.95,0.9),1.0),
         part("Wheel02","Wheel02_1",(0.85,2.0),1.45)]
    write("Level0217", scene("Level0217","The regulator: the counter of seconds in the band and the lamp at the top; the meter with its yellow band of studs; below, the spring and the large cog it turns at the left, the wheel and the small cog it turns at the right.",3.9,5.6,0.0,ch))

    # 0218: the great engine, one stage a band from the top: the row of five stage lights and the main square
    # lamp; the valve and its four pipes; the counter, the target and the stamp; the cog train with its
    # notches; at the bottom the wheel and its lock at the left, the spring and the lever at the right, the
    # start button above the lever.
    ch=[plate("StagePlate",(-0.3,-2.35),(3.1,0.6)),
        plate("LampPlate",(1.5,-2.35),(0.6,0.6),"Materials/GadgetBrass"),
        part("Light022","Light022_1",(1.5,-2.35),0.5)]
    for i in range(5):
        ch.append(part("Light021","Light021_%d"%(i+1),(round(-1.5+0.6*i,3),-2.35),0.45))
    ch+=[part("Pipe028","Pipe028_1",(-1.4,-1.6),0.7),
         copper("Feed",(-1.08,-1.6),(-0.95,-1.6),0.12)]
    for i in range(4):
        ch.append(part("Pipe02","Pipe02_%d"%(i+1),(round(-0.62+0.64*i,3),-1.6),0.55))
    ch+=[plate("CounterPlate",(-1.2,-0.75),(1.05,0.85)),
         part("Counter02","Counter02_1",(-1.2,-0.75),0.7),
         plate("TargetPlate",(0.05,-0.75),(1.05,0.85),"Materials/GadgetBrass"),
         part("Counter02","Counter02_2",(0.05,-0.75),0.7),
         part("Button022","Button022_1",(1.3,-0.75),0.75)]
    cogs=[("Cog021","Cog021_1",(-1.15,0.45),1.1,0.495),("Cog022","Cog022_1",(0.0,0.45),1.1,0.385),
          ("Cog023","Cog023_1",(1.0,0.45),1.1,0.275)]
    ch.append(plate("CogPlate",(0.0,0.4),(3.7,1.4)))
    for i,(prefab,name,pos,sc,r) in enumerate(cogs):
        ch.append(part(prefab,name,pos,sc))
        ch.append(notch("Notch%d"%(i+1),pos[0],pos[1]-r-0.14))
    ch+=[part("Wheel02","Wheel02_1",(-1.1,2.3),1.2),
         part("Knob02","Knob02_1",(-0.1,1.6),0.7),
         part("Spring02","Spring02_1",(0.4,2.45),0.9),
         part("Lever02","Lever02_1",(1.4,2.4),0.85),
         plate("StartPlate",(1.4,1.5),(0.7,0.6)),
         part("Button021","Button021_1",(1.4,1.5),0.55)]
    write("Level0218", scene("Level0218","The great engine, one stage a band from the top: the row of five stage lights and the main square lamp; the valve and its four pipes; the counter, the target and the stamp; the cog train with its notches; at the bottom the wheel and its lock at the left, the spring and the lever at the right, the start button above the lever.",3.9,5.9,0.1,ch))


def levels_0209_0213():
    # 0209: the clutch: the wheel at the bottom left, the knob that engages the counter (off) or the cog
    # (on) beside it, the stamp at the bottom right; the counters on the left, the cog with its notch below
    # it on the right, the lamp at the top.
    ch=[plate("LampPlate",(0,-2.28),(1.0,0.85),"Materials/GadgetBrass"),
        part("Light021","Light021_1",(0,-2.28),0.95),
        plate("TargetPlate",(-0.9,-1.15),(1.5,1.2),"Materials/GadgetBrass"),
        part("Counter02","Counter02_2",(-0.9,-1.15),1.2),
        plate("CounterPlate",(-0.9,0.25),(1.5,1.2)),
        part("Counter02","Counter02_1",(-0.9,0.25),1.2),
        plate("CogPlate",(0.95,-0.6),(1.55,2.1)),
        part("Cog022","Cog022_1",(0.95,-0.75),1.5),
        {"name":"Notch","position":[0.95,0,round(-0.75+0.525+0.12,3)],"components":[{"type":"MeshRenderer",
         "parts":[{"shape":"box","position":[0,0.03,0],"size":[0.07,0.04,0.16]}],"materials":["Materials/GadgetYellow"]}]},
        part("Wheel02","Wheel02_1",(-0.75,1.9),1.6),
        plate("ClutchPlate",(0.95,1.35),(1.1,1.0)),
        part("Knob02","Knob02_1",(0.95,1.35),1.0),
        part("Button022","Button022_1",(0.95,2.35),1.0)]
    write("Level0209", scene("Level0209","The clutch: the target counter on brass and the counter the wheel rolls on the left, the cog with its yellow notch below it on the right, the lamp at the top; the wheel at the bottom left, the knob that passes its turn to the counter (off) or the cog (on), and the square stamp.",3.9,5.6,0.0,ch))

    # 0210: three progress lights, the target counter on brass, the counter the spring's free run rolls, the
    # spring and the stamp; a copper shaft from the spring to the counter.
    ch=[part("Light021","Light021_%d"%(i+1),(x,-2.2),0.85) for i,x in enumerate([-0.95,0,0.95])]
    ch+=[plate("TargetPlate",(0,-1.05),(1.6,1.3),"Materials/GadgetBrass"),
         part("Counter02","Counter02_2",(0,-1.05),1.3),
         plate("CounterPlate",(0,0.35),(1.6,1.3)),
         part("Counter02","Counter02_1",(0,0.35),1.3),
         copper("Shaft",(-0.6,1.0),(-0.6,1.3),0.18),
         part("Spring02","Spring02_1",(-0.6,1.95),1.6),
         part("Button022","Button022_1",(1.2,1.95),1.1)]
    write("Level0210", scene("Level0210","Three progress lights at the top; the target counter on its brass plate, then the counter the spring's free run rolls; at the bottom the wind-up spring and the square stamp.",3.9,5.6,0.0,ch))

    # 0211: three square progress lights at the top, the target meter on brass, the meter the controls drive,
    # and below it the lever (coarse), the valve (fine) and the stamp.
    ch=[part("Light022","Light022_%d"%(i+1),(x,-2.35),0.75) for i,x in enumerate([-0.8,0,0.8])]
    ch+=[plate("TargetPlate",(0,-1.35),(2.7,1.35),"Materials/GadgetBrass"),
         part("Meter021","Meter021_2",(0,-1.4),1.35),
         plate("MeterPlate",(0,0.2),(2.7,1.35)),
         part("Meter021","Meter021_1",(0,0.15),1.35),
         plate("LeverPlate",(-1.15,1.85),(1.0,1.8)),
         part("Lever02","Lever02_1",(-1.15,1.75),1.2),
         part("Pipe028","Pipe028_1",(0.15,1.85),1.15),
         part("Button022","Button022_1",(1.3,1.85),1.0)]
    write("Level0211", scene("Level0211","Three square progress lights at the top (the asked one blinks); the target meter on brass, the meter the lever and the valve drive together on cream; at the bottom the lever (big steps), the valve (small ones) and the square stamp.",3.9,5.6,0.0,ch))


if __name__ == "__main__":
    levels()
    levels_0209_0213()
    late_levels()
