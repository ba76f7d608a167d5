// The .NET side of the save file: the platform's own binary formatter reads the game's save.dat and writes
// one for the game to read.
//   mono SavePeer.exe read FILE     prints every field, one "name value" a line (records "levelRecord[i] t")
//   mono SavePeer.exe write FILE    writes a played save with records on all three pages
using System;
using System.Globalization;
using System.IO;
using System.Runtime.Serialization;
using System.Runtime.Serialization.Formatters.Binary;

[Serializable]
public class SaveData {
    public float saveVersion;
    public int actualLanguage;
    public float actualMusicVolume;
    public float actualSfxVolume;
    public bool timerVisible;
    public float[] levelRecord = new float[60];
}

// The game names its own library in the file; here the record is this program's class of the same name.
sealed class AnyLibrary : SerializationBinder {
    public override Type BindToType(string assemblyName, string typeName) {
        if (typeName == "SaveData") return typeof(SaveData);
        throw new SerializationException("not a save file: a root of class " + typeName);
    }
}

static class SavePeer {
    static string F(float v) {
        return v.ToString("R", CultureInfo.InvariantCulture);
    }

    static int Main(string[] args) {
        if (args.Length != 2 || (args[0] != "read" && args[0] != "write")) {
            Console.Error.WriteLine("usage: SavePeer.exe read|write FILE");
            return 2;
        }
        var formatter = new BinaryFormatter();
        if (args[0] == "read") {
            SaveData d;
            using (var f = File.OpenRead(args[1])) {
                formatter.Binder = new AnyLibrary();
                d = (SaveData)formatter.Deserialize(f);
            }
            Console.WriteLine("saveVersion " + F(d.saveVersion));
            Console.WriteLine("actualLanguage " + d.actualLanguage);
            Console.WriteLine("actualMusicVolume " + F(d.actualMusicVolume));
            Console.WriteLine("actualSfxVolume " + F(d.actualSfxVolume));
            Console.WriteLine("timerVisible " + (d.timerVisible ? "true" : "false"));
            Console.WriteLine("levelRecords " + d.levelRecord.Length);
            for (int i = 0; i < d.levelRecord.Length; ++i)
                if (d.levelRecord[i] != -1f) Console.WriteLine("levelRecord[" + i + "] " + F(d.levelRecord[i]));
            return 0;
        }
        var w = new SaveData();
        w.saveVersion = 0.5f;
        w.actualLanguage = 11;
        w.actualMusicVolume = 0.125f;
        w.actualSfxVolume = 0.875f;
        w.timerVisible = false;
        for (int i = 0; i < 60; ++i)
            w.levelRecord[i] = -1f;
        w.levelRecord[0] = 2.5f;
        w.levelRecord[17] = 0f;
        w.levelRecord[20] = 12.75f;
        w.levelRecord[39] = 61.5f;
        w.levelRecord[40] = 3.25f;
        w.levelRecord[59] = 0.5f;
        using (var f = File.Create(args[1]))
            formatter.Serialize(f, w);
        return 0;
    }
}
